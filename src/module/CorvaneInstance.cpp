/*
 * Keeps an instance's two row tables in step with the host's parameter protocol: AllocateParameter
 * sizes a table to the length the host asks for, filled with default rows, LockParameter then
 * hands out the address of one field of one row, and ParameterLength reports each table's row
 * count. Copying and assigning share the rows of the source, so a row is made unique before its
 * address is given out. Assign and ClearTables both clear live, so an instance filled from another
 * is never the one that commits a session.
 */
#include "module/CorvaneInstance.h"

#include "module/CorvaneParameters.h"
#include "platform/Error.h"

CorvaneInstance::CorvaneInstance( const pcl::MetaProcess* process ) : pcl::ProcessImplementation( process )
{
}

CorvaneInstance::CorvaneInstance( const CorvaneInstance& source )
   : pcl::ProcessImplementation( source ), actions( source.actions ), sequence( source.sequence )
{
}

void CorvaneInstance::Assign( const pcl::ProcessImplementation& instance )
{
   // An instance of any other class leaves both tables as they are, but live is still cleared
   // below.
   if ( const auto* other = dynamic_cast<const CorvaneInstance*>( &instance ) )
   {
      actions = other->actions;
      sequence = other->sequence;
   }
   live = false;
}

bool CorvaneInstance::CanExecuteOn( const pcl::View&, pcl::String& ) const
{
   return true;
}

// The replay weights every dab by the window's mask itself.
bool CorvaneInstance::IsMaskable( const pcl::View&, const pcl::ImageWindow& ) const
{
   return false;
}

pcl::UndoFlags CorvaneInstance::UndoMode( const pcl::View& ) const
{
   return pcl::UndoFlag::PixelData;
}

// Rows past the end of a table answer null like unknown parameters do, so a
// host asking out of bounds gets a refusal instead of a wild address.
void* CorvaneInstance::LockParameter( const pcl::MetaParameter* parameter, size_type tableRow )
{
   if ( parameter == TheCVActionIndexParameter || parameter == TheCVTargetXParameter
        || parameter == TheCVTargetYParameter )
   {
      // The bound is checked before EnsureUnique, so a refused row never forces a copy of shared
      // rows.
      if ( tableRow >= sequence.Length() )
         return nullptr;
      // The host writes through the returned address; without this step the write would also
      // change every instance still sharing these rows.
      sequence.EnsureUnique();
      SequenceEntry& entry = sequence[tableRow];
      if ( parameter == TheCVActionIndexParameter )
         return &entry.actionIndex;
      if ( parameter == TheCVTargetXParameter )
         return &entry.x;
      return &entry.y;
   }

   if ( parameter == TheCVRadiusParameter || parameter == TheCVSoftnessParameter
        || parameter == TheCVOpacityParameter || parameter == TheCVBrushWhiteParameter )
   {
      // Rows of the "brush" table are bounded by actions, not by sequence, though both tables may
      // differ in length.
      if ( tableRow >= actions.Length() )
         return nullptr;
      actions.EnsureUnique();
      BrushSettings& settings = actions[tableRow].settings;
      if ( parameter == TheCVRadiusParameter )
         return &settings.size;
      if ( parameter == TheCVSoftnessParameter )
         return &settings.softness;
      if ( parameter == TheCVOpacityParameter )
         return &settings.opacity;
      return &settings.color;
   }

   return nullptr;
}

bool CorvaneInstance::AllocateParameter( size_type length, const pcl::MetaParameter* parameter, size_type )
{
   if ( parameter == TheCVClonerTableParameter )
   {
      sequence.Clear();
      // Earlier rows are discarded; length 3 gives three rows with index 0xFFFFFFFF and x = y = 0,
      // and length 0 leaves the table empty.
      sequence.Insert( 0, SequenceEntry(), length );
      return true;
   }
   if ( parameter == TheCVActionTableParameter )
   {
      actions.Clear();
      actions.Insert( 0, BrushAction(), length );
      return true;
   }
   // Only the two tables have a length to allocate; every column and unknown parameter is refused.
   return false;
}

CorvaneInstance::size_type CorvaneInstance::ParameterLength( const pcl::MetaParameter* parameter, size_type ) const
{
   if ( parameter == TheCVClonerTableParameter )
      return sequence.Length();
   if ( parameter == TheCVActionTableParameter )
      return actions.Length();
   return 0;
}

void CorvaneInstance::ClearTables( const pcl::ProcessImplementation& instance )
{
   if ( dynamic_cast<const CorvaneInstance*>( &instance ) != nullptr )
   {
      actions.Clear();
      sequence.Clear();
   }
   live = false;
}

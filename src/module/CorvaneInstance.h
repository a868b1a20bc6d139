#pragma once

#include "module/BrushRecords.h"
#include "platform/Array.h"
#include "platform/ProcessImplementation.h"

#include <cstdint>

// One painting: its strokes ("brush" table) and dabs ("sequence" table), plus
// values that live in memory only and are set by the interface when it
// generates an instance. The tables are shared copy-on-write arrays: copies
// and assignments share rows until one side writes.
class CorvaneInstance : public pcl::ProcessImplementation
{
public:
   explicit CorvaneInstance( const pcl::MetaProcess* process );

   // Shares both tables of the source; the reference size, colours and live
   // flag start afresh, so a copy replays unscaled and is never live.
   CorvaneInstance( const CorvaneInstance& source );

   void Assign( const pcl::ProcessImplementation& instance ) override;
   bool CanExecuteOn( const pcl::View& view, pcl::String& whyNot ) const override;
   bool IsMaskable( const pcl::View& view, const pcl::ImageWindow& mask ) const override;
   pcl::UndoFlags UndoMode( const pcl::View& view ) const override;
   bool ExecuteOn( pcl::View& view ) override;
   void* LockParameter( const pcl::MetaParameter* parameter, size_type tableRow ) override;
   bool AllocateParameter( size_type length, const pcl::MetaParameter* parameter, size_type tableRow ) override;
   size_type ParameterLength( const pcl::MetaParameter* parameter, size_type tableRow ) const override;

   // Empties both tables when the given instance is a CorvaneInstance; always
   // clears live. The process's test copy applies it to a fresh instance.
   void ClearTables( const pcl::ProcessImplementation& instance );

   pcl::Array<BrushAction> actions;       // "brush": one row per stroke
   pcl::Array<SequenceEntry> sequence;    // "sequence": one row per dab
   int32_t referenceWidth = 0;            // size of the image the strokes were
   int32_t referenceHeight = 0;           //    recorded on; 0 for none
   uint32_t cursorColor = defaultCursorColor;
   uint32_t secondCursorColor = defaultCursorColor;
   bool live = false;                     // generated to commit a session

   static constexpr uint32_t defaultCursorColor = 0xFFE0E0E0u;
};

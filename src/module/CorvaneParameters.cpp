/*
 * Defines the process-wide parameter pointers and, for each parameter, the identifier the host
 * knows it by and, for the brush columns, the default and range it enforces. There are two tables,
 * "sequence" with the columns index, x and y, and "brush" with size, softness, opacity and color;
 * each column gets its table as a constructor argument. The defaults match the initialisers of
 * BrushSettings, so a row made by AllocateParameter and a host default agree.
 */
#include "module/CorvaneParameters.h"

// Null until the process's constructor records each object; the instance methods compare the
// host's parameter with these pointers.
CVClonerTable* TheCVClonerTableParameter = nullptr;
CVActionIndex* TheCVActionIndexParameter = nullptr;
CVTargetX* TheCVTargetXParameter = nullptr;
CVTargetY* TheCVTargetYParameter = nullptr;
CVActionTable* TheCVActionTableParameter = nullptr;
CVRadius* TheCVRadiusParameter = nullptr;
CVSoftness* TheCVSoftnessParameter = nullptr;
CVOpacity* TheCVOpacityParameter = nullptr;
CVBrushWhite* TheCVBrushWhiteParameter = nullptr;

// ----------------------------------------------------------------------------

CVClonerTable::CVClonerTable( pcl::MetaProcess* process ) : pcl::MetaTable( process )
{
}

pcl::IsoString CVClonerTable::Id() const
{
   // The host stores and looks up the table by this string; CorvaneInstance matches by pointer, so
   // renaming it changes only what the host sees.
   return "sequence";
}

// ----------------------------------------------------------------------------

CVActionIndex::CVActionIndex( pcl::MetaTable* table ) : pcl::MetaUInt32( table )
{
}

pcl::IsoString CVActionIndex::Id() const
{
   return "index";
}

// ----------------------------------------------------------------------------

CVTargetX::CVTargetX( pcl::MetaTable* table ) : pcl::MetaInt32( table )
{
}

pcl::IsoString CVTargetX::Id() const
{
   return "x";
}

// ----------------------------------------------------------------------------

CVTargetY::CVTargetY( pcl::MetaTable* table ) : pcl::MetaInt32( table )
{
}

pcl::IsoString CVTargetY::Id() const
{
   return "y";
}

// ----------------------------------------------------------------------------

CVActionTable::CVActionTable( pcl::MetaProcess* process ) : pcl::MetaTable( process )
{
}

pcl::IsoString CVActionTable::Id() const
{
   return "brush";
}

// ----------------------------------------------------------------------------

CVRadius::CVRadius( pcl::MetaTable* table ) : pcl::MetaInt32( table )
{
}

pcl::IsoString CVRadius::Id() const
{
   return "size";
}

double CVRadius::DefaultValue() const
{
   // Equals the BrushSettings::size initialiser.
   return 75;
}

double CVRadius::MinimumValue() const
{
   return 0;
}

double CVRadius::MaximumValue() const
{
   // Caps the dab radius the host accepts at 255 pixels.
   return 255;
}

// ----------------------------------------------------------------------------

CVSoftness::CVSoftness( pcl::MetaTable* table ) : pcl::MetaFloat( table )
{
}

pcl::IsoString CVSoftness::Id() const
{
   return "softness";
}

double CVSoftness::DefaultValue() const
{
   // Equals the BrushSettings::softness initialiser.
   return 0.5;
}

double CVSoftness::MinimumValue() const
{
   return 0;
}

double CVSoftness::MaximumValue() const
{
   return 1;
}

// ----------------------------------------------------------------------------

CVOpacity::CVOpacity( pcl::MetaTable* table ) : pcl::MetaFloat( table )
{
}

pcl::IsoString CVOpacity::Id() const
{
   return "opacity";
}

double CVOpacity::DefaultValue() const
{
   // Full opacity, the BrushSettings::opacity initialiser.
   return 1;
}

double CVOpacity::MinimumValue() const
{
   return 0;
}

double CVOpacity::MaximumValue() const
{
   return 1;
}

// ----------------------------------------------------------------------------

CVBrushWhite::CVBrushWhite( pcl::MetaTable* table ) : pcl::MetaUInt32( table )
{
}

pcl::IsoString CVBrushWhite::Id() const
{
   return "color";
}

double CVBrushWhite::DefaultValue() const
{
   // White, the BrushSettings::color initialiser.
   return 1;
}

double CVBrushWhite::MinimumValue() const
{
   return 0;
}

double CVBrushWhite::MaximumValue() const
{
   // BrushSettings treats any non-zero value as white; this range keeps host values to 0 or 1.
   return 1;
}

#pragma once

#include "platform/MetaNumeric.h"
#include "platform/MetaTable.h"

// The parameters of the Corvane process. Each class has one object, made by
// the process's constructor, which records it in the process-wide pointer
// below once the whole tree is built; instances recognise the parameter a host
// asks about by comparing with these pointers.

// The "sequence" table: one row per dab.
class CVClonerTable : public pcl::MetaTable
{
public:
   explicit CVClonerTable( pcl::MetaProcess* process );
   pcl::IsoString Id() const override;
};
extern CVClonerTable* TheCVClonerTableParameter;

// "index": the "brush" row (stroke) a dab belongs to.
class CVActionIndex : public pcl::MetaUInt32
{
public:
   explicit CVActionIndex( pcl::MetaTable* table );
   pcl::IsoString Id() const override;
};
extern CVActionIndex* TheCVActionIndexParameter;

// "x": column of the dab centre, in image pixels.
class CVTargetX : public pcl::MetaInt32
{
public:
   explicit CVTargetX( pcl::MetaTable* table );
   pcl::IsoString Id() const override;
};
extern CVTargetX* TheCVTargetXParameter;

// "y": row of the dab centre, in image pixels.
class CVTargetY : public pcl::MetaInt32
{
public:
   explicit CVTargetY( pcl::MetaTable* table );
   pcl::IsoString Id() const override;
};
extern CVTargetY* TheCVTargetYParameter;

// The "brush" table: one row of brush settings per stroke.
class CVActionTable : public pcl::MetaTable
{
public:
   explicit CVActionTable( pcl::MetaProcess* process );
   pcl::IsoString Id() const override;
};
extern CVActionTable* TheCVActionTableParameter;

// "size": dab radius in pixels, 0 to 255.
class CVRadius : public pcl::MetaInt32
{
public:
   explicit CVRadius( pcl::MetaTable* table );
   pcl::IsoString Id() const override;
   double DefaultValue() const override;
   double MinimumValue() const override;
   double MaximumValue() const override;
};
extern CVRadius* TheCVRadiusParameter;

// "softness": edge softness, 0 (hard) to 1.
class CVSoftness : public pcl::MetaFloat
{
public:
   explicit CVSoftness( pcl::MetaTable* table );
   pcl::IsoString Id() const override;
   double DefaultValue() const override;
   double MinimumValue() const override;
   double MaximumValue() const override;
};
extern CVSoftness* TheCVSoftnessParameter;

// "opacity": 0 to 1.
class CVOpacity : public pcl::MetaFloat
{
public:
   explicit CVOpacity( pcl::MetaTable* table );
   pcl::IsoString Id() const override;
   double DefaultValue() const override;
   double MinimumValue() const override;
   double MaximumValue() const override;
};
extern CVOpacity* TheCVOpacityParameter;

// "color": 0 paints black, 1 white.
class CVBrushWhite : public pcl::MetaUInt32
{
public:
   explicit CVBrushWhite( pcl::MetaTable* table );
   pcl::IsoString Id() const override;
   double DefaultValue() const override;
   double MinimumValue() const override;
   double MaximumValue() const override;
};
extern CVBrushWhite* TheCVBrushWhiteParameter;

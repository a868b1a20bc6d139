#pragma once

#include "platform/MetaProcess.h"

// The Corvane process definition: category "Painting", version 0x100, and the
// parameter tree "sequence" (index, x, y) then "brush" (size, softness,
// opacity, color).
class CorvaneProcess : public pcl::MetaProcess
{
public:
   // Builds the parameter tree, then records it and itself in the
   // process-wide pointers.
   CorvaneProcess();

   pcl::IsoString Id() const override;
   pcl::IsoString Category() const override;
   uint32_t Version() const override;
   pcl::String Description() const override;
   pcl::IsoString IconImageSVG() const override;
   pcl::ProcessInterface* DefaultInterface() const override;
   pcl::ProcessImplementation* Create() const override;
   pcl::ProcessImplementation* Clone( const pcl::ProcessImplementation& instance ) const override;
   pcl::ProcessImplementation* TestClone( const pcl::ProcessImplementation& instance ) const override;
};

// The module's one process object; null before installation.
extern CorvaneProcess* TheCorvaneProcess;

#pragma once

// A fresh CorvaneInterface per test, on an in-process test host; the module's
// own interface stays in TheCorvaneInterface for the other tests.

#include "interface/CorvaneInterface.h"
#include "support/InteractiveTestHost.h"
#include "support/ModuleFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace test
{

class InterfaceTest : public ::testing::Test
{
protected:
   InterfaceTest()
   {
      InstallCorvaneModuleOnce();
      m_moduleInterface = TheCorvaneInterface;
      ui = std::make_unique<CorvaneInterface>();
   }

   ~InterfaceTest() override
   {
      ui.reset();
      TheCorvaneInterface = m_moduleInterface;
   }

   // A stroke record whose bounds are the rectangle; the history operations
   // only look at bounds and points.
   static StrokeRecord StrokeWithBounds( const pcl::Rect& bounds )
   {
      StrokeRecord stroke;
      stroke.bounds = bounds;
      return stroke;
   }

   InteractiveTestHost host;
   std::unique_ptr<CorvaneInterface> ui;

private:
   CorvaneInterface* m_moduleInterface = nullptr;
};

} // namespace test

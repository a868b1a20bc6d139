#pragma once

#include "interface/CorvaneInterface.h"
#include "support/ModuleFixture.h"

#include <memory>
#include <vector>

// A new interface in place of the module's while it lives, as the host
// makes it when the module loads: nothing kept from earlier sessions.
class FreshInterface
{
public:
   FreshInterface()
   {
      InstallCorvaneModuleOnce();
      m_moduleInterface = TheCorvaneInterface;
      m_interface = std::make_unique<CorvaneInterface>();
   }
   ~FreshInterface()
   {
      m_interface.reset();
      TheCorvaneInterface = m_moduleInterface;
   }
   FreshInterface( const FreshInterface& ) = delete;
   FreshInterface& operator=( const FreshInterface& ) = delete;

   CorvaneInterface& operator*() const { return *m_interface; }

private:
   CorvaneInterface* m_moduleInterface = nullptr;
   std::unique_ptr<CorvaneInterface> m_interface;
};

// A stroke as a person drags it on the view: the press, the moves, the
// release.
inline void DragStroke( CorvaneInterface& ui, pcl::View& view, const BrushSettings& brush,
                        const std::vector<pcl::DPoint>& path )
{
   ui.brush = brush;
   ui.DynamicMousePress( view, path.front(), 1, 1, 0 );
   for ( size_t i = 1; i < path.size(); ++i )
      ui.DynamicMouseMove( view, path[i], 1, 0 );
   ui.DynamicMouseRelease( view, path.back(), 1, 0, 0 );
}

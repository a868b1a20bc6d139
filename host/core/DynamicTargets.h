#pragma once

#include <vector>

namespace corvane_host
{

class ImageWindow;
class View;

// The views an interface in dynamic mode works on. The host protects them
// from every other change: executing a process on them, undoing or redoing
// their window's processing history, closing their window or replacing its
// image are refused while they are targets.
class DynamicTargets
{
public:
   static DynamicTargets& Instance();

   void Add( View& view );
   // The view's session has ended: its processing history hears of it. A
   // view that is no target: nothing happens.
   void Remove( View& view );
   void Clear();
   bool Contains( const View& view ) const;
   const std::vector<View*>& Targets() const { return m_targets; }
   // Whether a view of the window is a target.
   bool AnyIn( const ImageWindow& window ) const;

   // Throws pcl::Error with a message about what is refused when the view is
   // a target (or any view of the window, for the window form).
   void RefuseIfTarget( const View& view, const char* what ) const;
   void RefuseIfTargetIn( const ImageWindow& window, const char* what ) const;

private:
   std::vector<View*> m_targets;
};

} // namespace corvane_host

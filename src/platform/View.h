#pragma once

namespace pcl
{

// A handle to a view of an image window in the host. Only declared so far:
// processes name it in their execution operations; image access, locking and
// the window come with the execution support.
class View
{
public:
   View() = default;
};

} // namespace pcl

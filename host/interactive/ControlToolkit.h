#pragma once

#include "interactive/ControlObject.h"

#include <memory>
#include <string>

namespace corvane_host
{

// Makes the controls, sizers and resource pictures a module asks for. The GUI
// puts its own in place; without one (the batch commands show nothing) every
// request fails with pcl::Error.
class ControlToolkit
{
public:
   virtual ~ControlToolkit() = default;

   // The toolkit in place; pcl::Error when there is none.
   static ControlToolkit& Current();
   static void SetCurrent( ControlToolkit* toolkit );

   // A new control of the kind, a child of the parent (or of none until a
   // sizer places it), owned by the caller.
   virtual std::unique_ptr<ControlObject> CreateControl( pcl::ControlKind kind, ControlObject* parent ) = 0;
   virtual std::unique_ptr<SizerObject> CreateSizer( bool vertical ) = 0;
   // A picture of the host's resources; pcl::Error when there is none by that
   // path.
   virtual std::unique_ptr<BitmapObject> LoadBitmap( const std::string& resourcePath ) = 0;
};

} // namespace corvane_host

#pragma once

#include "interactive/ControlToolkit.h"

namespace corvane_host
{

// The GUI's toolkit: controls over Qt widgets, sizers over box layouts and
// pictures from the host's Qt resources (the icons under ":/icons/").
class QtControlToolkit : public ControlToolkit
{
public:
   std::unique_ptr<ControlObject> CreateControl( pcl::ControlKind kind, ControlObject* parent ) override;
   std::unique_ptr<SizerObject> CreateSizer( bool vertical ) override;
   std::unique_ptr<BitmapObject> LoadBitmap( const std::string& resourcePath ) override;
};

} // namespace corvane_host

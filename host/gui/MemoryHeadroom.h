#pragma once

#include <cstddef>

class QRegion;
class QWidget;

namespace corvane_host
{

// Qt's painting and dialogs allocate as they go and, built without
// exceptions, crash when an allocation fails. Before the host starts such
// work it makes sure the memory is there: a block of the size the work may
// need is allocated and given back at once, so the work that follows finds
// that much free. When the block cannot be had, the host leaves the work
// undone (draws nothing, shows a message on the console) rather than crash.
bool HasMemoryHeadroom( std::size_t bytes ) noexcept;

// What painting a widget may need besides its own pictures: Qt's clip
// spans, pens, paths and rasteriser buffers.
inline constexpr std::size_t paintHeadroom = std::size_t( 4 ) << 20;

// What a dialog may need: its widgets, the laid-out text and the icon.
inline constexpr std::size_t dialogHeadroom = std::size_t( 16 ) << 20;

// A paint left undone for want of memory is asked for again a moment later,
// and so on until memory is back. When even the asking fails, the region is
// painted at its next repaint.
void RepaintLater( QWidget& widget, const QRegion& region ) noexcept;

// The same for a window's update request, which paints what is due in its
// widgets: it is sent again a moment later. Qt sends no other while one is
// outstanding, so when the sending cannot be arranged (false), the request
// must be delivered now.
bool RequestUpdateLater( QWidget& window ) noexcept;

} // namespace corvane_host

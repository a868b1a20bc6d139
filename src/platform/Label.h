#pragma once

#include "platform/Control.h"

namespace pcl
{

// Alignment of a text in its control, in the platform's codes; a horizontal
// and a vertical one are combined with |.
namespace TextAlign
{
constexpr int Left = 0x01;
constexpr int Right = 0x02;
constexpr int HorzCenter = 0x04;
constexpr int Top = 0x20;
constexpr int Bottom = 0x40;
constexpr int VertCenter = 0x80;
} // namespace TextAlign

// A line of text.
class Label : public Control
{
public:
   explicit Label( const String& text = String(), Control& parent = Null() );

   void SetText( const String& text );
   void SetTextAlignment( int alignment );
};

} // namespace pcl

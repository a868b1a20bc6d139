#pragma once

#include "interface/CorvaneInterface.h"
#include "platform/Control.h"
#include "platform/Label.h"
#include "platform/NumericControl.h"
#include "platform/Sizer.h"
#include "platform/ToolButton.h"

// The controls panel of the interface window: the brush's size, softness and
// opacity, a swatch that previews the brush and toggles its colour, and the
// history row. Its controls hold no values of their own: they show the
// interface's brush and history, and every edit goes straight into them.
struct CorvaneInterface::GUIData
{
   // Builds the panel in the interface's window and fixes the window's size
   // to it.
   explicit GUIData( CorvaneInterface& w );

   pcl::VerticalSizer Global_Sizer;
   pcl::HorizontalSizer Controls_Sizer;
   pcl::VerticalSizer BrushValues_Sizer;
   pcl::HorizontalSizer Size_Sizer;
   pcl::NumericControl Softness_NumericControl;
   pcl::NumericControl Opacity_NumericControl;
   pcl::NumericControl Size_NumericControl;
   pcl::Control BrushSwatch_Control;
   pcl::HorizontalSizer History_Sizer;
   pcl::Label History_Label;
   pcl::ToolButton Delete_ToolButton;
   pcl::ToolButton UndoAll_ToolButton;
   pcl::ToolButton Undo_ToolButton;
   pcl::ToolButton Redo_ToolButton;
   pcl::ToolButton RedoAll_ToolButton;
};

// The controls panel: its construction, its refresh from the brush and the
// history, and the handlers of its controls.

#include "interface/ControlsPanel.h"

#include "interface/BrushPreview.h"
#include "platform/Bitmap.h"
#include "platform/Graphics.h"

#include <cmath>

namespace
{

using GUIData = CorvaneInterface::GUIData;

// Logical sizes of the layout, in logical pixels.
constexpr int sliderMinWidth = 200;
constexpr int swatchSide = 80;
constexpr int rowSpacing = 4;
constexpr int globalSpacing = 6;
constexpr int globalMargin = 8;
constexpr int labelStretch = 100;

// A logical size in physical pixels at a display pixel ratio.
int Physical( int logical, double ratio )
{
   // Rounds to the nearest physical pixel, halves away from zero: 200 at a ratio of 1.5 gives 300,
   // and 6 at 1.25 gives 7.5, so 8.
   return int( std::lround( logical * ratio ) );
}

// One numeric control of the brush.
struct NumericSetting
{
   // Picks which of GUIData's three numeric controls the row sets up, so that one Configure loop
   // serves them all.
   pcl::NumericControl GUIData::*control;
   const char* id;
   const char* label;
   const char* toolTip;
   bool shortLabel;  // a label width for "Size:" rather than "Softness:"
   bool integer;
   double minimum, maximum;
   int decimals;
   // Slider steps, apart from the value range: 0 to 100 over softness's 0 to 1 gives steps of
   // 0.01, while the size slider steps through whole pixels 1 to 255.
   int sliderMinimum, sliderMaximum;
   // Size has its own handler because a size change also repaints the cursor circle and enables or
   // disables softness; softness and opacity share one.
   pcl::NumericControl::value_event_handler handler;
};

// Size first, then softness, then opacity: the order they are configured in.
const NumericSetting numericSettings[] = {
   { &GUIData::Size_NumericControl, "Size_NumericControl", "Size:", "Radius of the brush in pixels.", true, true, 1,
     255, 0, 1, 255, static_cast<pcl::NumericControl::value_event_handler>( &CorvaneInterface::OnBrushSizeUpdated ) },
   { &GUIData::Softness_NumericControl, "Softness_NumericControl", "Softness:", "Amount of blur in the brush.", false,
     false, 0, 1, 2, 0, 100,
     static_cast<pcl::NumericControl::value_event_handler>( &CorvaneInterface::OnBrushValueUpdated ) },
   { &GUIData::Opacity_NumericControl, "Opacity_NumericControl", "Opacity:", "Transparency of the brush.", false,
     false, 0.01, 1, 2, 0, 100,
     static_cast<pcl::NumericControl::value_event_handler>( &CorvaneInterface::OnBrushValueUpdated ) },
};

// The initial value of the size control; the others get theirs from the
// brush.
constexpr int initialSize = 75;

// The history buttons, in the order of the row.
struct HistoryButton
{
   pcl::ToolButton GUIData::*button;
   const char* id;
   const char* icon;
   const char* toolTip;
   // Run by OnHistoryButtonClick on the row whose button is the sender.
   void ( CorvaneInterface::*action )();
};

// The order here is the order the buttons are added to the history row, after its label.
const HistoryButton historyButtons[] = {
   { &GUIData::Delete_ToolButton, "Delete_ToolButton", ":/icons/delete.png", "Delete",
     &CorvaneInterface::DeleteLastStroke },
   { &GUIData::UndoAll_ToolButton, "UndoAll_ToolButton", ":/icons/goto-first.png", "Undo All",
     &CorvaneInterface::UndoAll },
   { &GUIData::Undo_ToolButton, "Undo_ToolButton", ":/icons/previous.png", "Undo", &CorvaneInterface::Undo },
   { &GUIData::Redo_ToolButton, "Redo_ToolButton", ":/icons/next.png", "Redo", &CorvaneInterface::Redo },
   { &GUIData::RedoAll_ToolButton, "RedoAll_ToolButton", ":/icons/goto-last.png", "Redo All",
     &CorvaneInterface::RedoAll },
};

// Text widths measured with the interface window's font.
struct PanelWidths
{
   int longLabel;   // "Softness:" and a margin of one letter
   int shortLabel;  // "Size:" and the same margin
   int edit;        // eight digits
};

// Measured once, when the panel is built. The size control gets the shorter label and sits after a
// stretch in its own row, so it is pushed to the row's right.
PanelWidths MeasureWidths( const CorvaneInterface& w )
{
   const pcl::Font font = w.Font();
   return { font.Width( "Softness:T" ), font.Width( "Size:T" ), font.Width( "00000000" ) };
}

void Configure( pcl::NumericControl& control, const NumericSetting& setting, const PanelWidths& widths,
                CorvaneInterface& w )
{
   control.SetObjectId( setting.id );
   control.SetLabelText( setting.label );
   control.SetToolTip( setting.toolTip );
   control.SetLabelWidth( setting.shortLabel ? widths.shortLabel : widths.longLabel );
   // Each control scales the minimum slider width by its own display pixel ratio.
   control.SetSliderMinWidth( Physical( sliderMinWidth, control.DisplayPixelRatio() ) );
   control.SetSliderRange( setting.sliderMinimum, setting.sliderMaximum );
   control.SetInteger( setting.integer );
   control.SetRange( setting.minimum, setting.maximum );
   control.SetPrecision( setting.decimals );
   control.SetEditWidth( widths.edit );
   // Registers the handler with w as its receiver, so that edits reach the interface's brush.
   control.OnValueUpdated( setting.handler, w );
}

} // namespace

CorvaneInterface::GUIData::GUIData( CorvaneInterface& w )
{
   const PanelWidths widths = MeasureWidths( w );

   for ( const NumericSetting& setting : numericSettings )
      Configure( this->*setting.control, setting, widths, w );
   // Must come after Configure, so the value lies in the 1 to 255 range. Launch calls
   // UpdateControls right after construction, and that replaces it with brush.size.
   Size_NumericControl.SetValue( initialSize );

   Size_Sizer.AddStretch();
   Size_Sizer.Add( Size_NumericControl );

   BrushValues_Sizer.SetSpacing( Physical( rowSpacing, BrushValues_Sizer.DisplayPixelRatio() ) );
   BrushValues_Sizer.Add( Size_Sizer );
   BrushValues_Sizer.AddStretch();
   BrushValues_Sizer.Add( Softness_NumericControl );
   BrushValues_Sizer.Add( Opacity_NumericControl );

   const int swatch = Physical( swatchSide, BrushSwatch_Control.DisplayPixelRatio() );
   BrushSwatch_Control.SetObjectId( "BrushSwatch_Control" );
   BrushSwatch_Control.SetFixedSize( swatch, swatch );
   BrushSwatch_Control.SetToolTip( "Toggle between white and black brush color." );
   // Every Update() call on the swatch in the handlers below leads here, redrawing the preview.
   BrushSwatch_Control.OnPaint( static_cast<pcl::Control::paint_event_handler>( &CorvaneInterface::OnSwatchPaint ),
                                w );
   BrushSwatch_Control.OnMousePress(
      static_cast<pcl::Control::mouse_button_event_handler>( &CorvaneInterface::OnSwatchPress ), w );

   Controls_Sizer.SetSpacing( Physical( rowSpacing, Controls_Sizer.DisplayPixelRatio() ) );
   Controls_Sizer.Add( BrushValues_Sizer );
   Controls_Sizer.Add( BrushSwatch_Control );

   History_Label.SetObjectId( "History_Label" );
   History_Label.SetTextAlignment( pcl::TextAlign::Left | pcl::TextAlign::VertCenter );
   History_Sizer.SetSpacing( Physical( rowSpacing, History_Sizer.DisplayPixelRatio() ) );
   // The label takes the row's free width, so the buttons keep their own size.
   History_Sizer.Add( History_Label, labelStretch );
   for ( const HistoryButton& entry : historyButtons )
   {
      pcl::ToolButton& button = this->*entry.button;
      button.SetObjectId( entry.id );
      button.SetIcon( pcl::Bitmap( w.ScaledResource( entry.icon ) ) );
      button.SetToolTip( entry.toolTip );
      // All five buttons share one handler, which finds the action by comparing the sender.
      button.OnClick( static_cast<pcl::ToolButton::click_event_handler>( &CorvaneInterface::OnHistoryButtonClick ),
                      w );
      History_Sizer.Add( button );
   }

   Global_Sizer.SetMargin( Physical( globalMargin, Global_Sizer.DisplayPixelRatio() ) );
   Global_Sizer.SetSpacing( Physical( globalSpacing, Global_Sizer.DisplayPixelRatio() ) );
   Global_Sizer.Add( Controls_Sizer );
   Global_Sizer.Add( History_Sizer );

   // Order matters: the layout is brought up to date before AdjustToContents measures it, and
   // SetFixedSize then freezes the window at that size.
   w.SetSizer( Global_Sizer );
   w.EnsureLayoutUpdated();
   w.AdjustToContents();
   w.SetFixedSize();
}

void CorvaneInterface::UpdateControls()
{
   // Called before the panel exists (for instance on import), this does nothing.
   if ( GUI == nullptr )
      return;
   GUI->Softness_NumericControl.SetValue( brush.softness );
   GUI->Opacity_NumericControl.SetValue( brush.opacity );
   GUI->Size_NumericControl.SetValue( brush.size );

   const bool session = sessionView != nullptr;
   // Without a session every button is disabled, whatever the lists hold.
   const bool strokes = session && !history.IsEmpty();
   const bool undone = session && !redoHistory.IsEmpty();
   GUI->Size_NumericControl.Enable( session );
   // A brush of size 0 keeps softness disabled even in a session.
   GUI->Softness_NumericControl.Enable( session && brush.size >= 1 );
   GUI->Opacity_NumericControl.Enable( session );
   GUI->BrushSwatch_Control.Enable( session );
   GUI->Delete_ToolButton.Enable( strokes );
   GUI->UndoAll_ToolButton.Enable( strokes );
   GUI->Undo_ToolButton.Enable( strokes );
   GUI->Redo_ToolButton.Enable( undone );
   GUI->RedoAll_ToolButton.Enable( undone );

   UpdateHistoryLabel();
}

void CorvaneInterface::UpdateHistoryLabel()
{
   if ( GUI == nullptr )
      return;
   // Cast to unsigned for the %u formats.
   const unsigned done = unsigned( history.Length() );
   const unsigned undone = unsigned( redoHistory.Length() );
   // With a session, 3 done and 2 undone shows "History: 3/5", and 0 done with 2 undone shows
   // "History: 0/2".
   if ( sessionView == nullptr )
      GUI->History_Label.SetText( "No view selected" );
   else if ( done == 0 && undone == 0 )
      GUI->History_Label.SetText( "History: No strokes" );
   else if ( done == 0 )
      GUI->History_Label.SetText( pcl::String::Format( "History: 0/%u", undone ) );
   else
      GUI->History_Label.SetText( pcl::String::Format( "History: %u/%u", done, done + undone ) );
}

void CorvaneInterface::OnBrushSizeUpdated( pcl::NumericControl&, double value )
{
   // Called before and after the change, so that both the old circle's area and the new one's are
   // repainted; a shrinking brush leaves no trace of its larger circle.
   UpdateCursorRect();
   // The control is an integer control, so the cast drops no fraction.
   brush.size = int32_t( value );
   UpdateCursorRect();
   // A brush of size 0 (from an import) had its softness disabled; any size
   // the control gives is at least 1.
   GUI->Softness_NumericControl.Enable( sessionView != nullptr && brush.size >= 1 );
   GUI->BrushSwatch_Control.Update();
}

void CorvaneInterface::OnBrushValueUpdated( pcl::NumericControl& sender, double value )
{
   // Any other sender changes nothing but still repaints the swatch.
   if ( sender == GUI->Softness_NumericControl )
      brush.softness = float( value );
   else if ( sender == GUI->Opacity_NumericControl )
      brush.opacity = float( value );
   GUI->BrushSwatch_Control.Update();
}

void CorvaneInterface::OnSwatchPress( pcl::Control&, const pcl::Point&, int, unsigned, unsigned )
{
   // Any nonzero colour becomes 0, and 0 becomes 1.
   brush.color = brush.color == 0 ? 1 : 0;
   GUI->BrushSwatch_Control.Update();
}

void CorvaneInterface::OnHistoryButtonClick( pcl::ToolButton& sender, bool )
{
   // Only the first matching row runs; a sender matching none runs nothing, and the label is still
   // refreshed.
   for ( const HistoryButton& entry : historyButtons )
      if ( sender == GUI->*entry.button )
      {
         ( this->*entry.action )();
         break;
      }
   UpdateHistoryLabel();
}

void CorvaneInterface::OnSwatchPaint( pcl::Control& sender, const pcl::Rect& )
{
   // A new bitmap for each paint; DrawBrushPreview fills all of it before drawing.
   pcl::Bitmap preview( brushPreviewSize, brushPreviewSize, pcl::BitmapFormat::ARGB32 );
   DrawBrushPreview( preview, brush );
   pcl::Graphics graphics( sender );
   // Without smoothing, each preview pixel is scaled to a sharp block rather than blurred.
   graphics.DisableSmoothInterpolation();
   // The 128-pixel preview is stretched or shrunk to the swatch's client rectangle.
   graphics.DrawScaledBitmap( sender.ClientRect(), preview );
}

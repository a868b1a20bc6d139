#include "script/ScriptDriver.h"

#include "core/ImageWindow.h"
#include "core/MessageText.h"
#include "files/TextFiles.h"
#include "gui/ImageWindowWidget.h"
#include "gui/InterfaceWindowWidget.h"
#include "gui/MainWindow.h"
#include "gui/StatusBarProgress.h"
#include "imagefiles/FitsImageFile.h"
#include "interactive/InterfaceDispatch.h"
#include "script/ImageComparison.h"
#include "script/LayoutCheck.h"
#include "script/ScriptDialogs.h"
#include "script/ScriptWords.h"
#include "platform/Error.h"

#include <QApplication>
#include <QBuffer>
#include <QImageWriter>

// The script's answers to questions, its expectations of what the host
// shows, and the pictures it takes.

namespace corvane_host
{

// --- Messages -----------------------------------------------------------------

// yes and no answer a message box; save FILE, discard and cancel the
// question about an image's unsaved changes (save as a person would choose
// the file next).
void ScriptDriver::Answer( const Arguments& a )
{
   if ( a[0] == "save" && a.size() == 2 )
   {
      m_dialogs.QueueAnswer( SaveChoice{ SaveChoice::Answer::Save, PathOf( a[1] ) } );
      return;
   }
   if ( a.size() == 2 || ( a[0] != "yes" && a[0] != "no" && a[0] != "discard" && a[0] != "cancel" ) )
      throw ScriptError{ "expected yes, no, save IMAGE.fits, discard or cancel, not '" + Shown( JoinedWords( a ) ) + "'" };
   if ( a[0] == "yes" || a[0] == "no" )
      m_dialogs.QueueAnswer( a[0] == "yes" ? pcl::StdButton::Yes : pcl::StdButton::No );
   else
      m_dialogs.QueueAnswer(
         SaveChoice{ a[0] == "discard" ? SaveChoice::Answer::Discard : SaveChoice::Answer::Cancel, std::string() } );
}

void ScriptDriver::ExpectMessage( const Arguments& a )
{
   const std::string text = JoinedWords( a );
   m_uncheckedError.clear();
   if ( m_dialogs.LastMessage().find( text ) == std::string::npos )
      throw ScriptError{ "expected a message showing '" + Shown( text ) + "', the last one showed '"
                         + Shown( m_dialogs.LastMessage() ) + "'" };
}

void ScriptDriver::ExpectStatus( const Arguments& a )
{
   const std::string text = JoinedWords( a );
   const std::string shown = m_mainWindow.StatusMessage().toStdString();
   if ( shown.find( text ) == std::string::npos )
      throw ScriptError{ "expected the status bar to show '" + Shown( text ) + "', it shows '" + Shown( shown ) + "'" };
}

// What a person sees of the windows on the screen (see LayoutCheck.h).
void ScriptDriver::ExpectLayout( const Arguments& )
{
   QApplication::processEvents();
   const std::vector<std::string> faults = LayoutFaults( m_mainWindow );
   if ( faults.empty() )
      return;
   std::string text;
   for ( const std::string& fault : faults )
      text += ( text.empty() ? "" : "; " ) + fault;
   throw ScriptError{ "the windows are not laid out as a person needs: " + text };
}

// --- Images and pictures ------------------------------------------------------

void ScriptDriver::Save( const Arguments& a )
{
   View& view = ViewNamed( a[0] );
   m_mainWindow.SaveAs( view, [&] { return PathOf( a[1] ); } );
}

void ScriptDriver::ExpectImage( const Arguments& a )
{
   View& view = ViewNamed( a[0] );
   const double tolerance = a.size() > 2 ? Real( a[2] ) : 0;
   if ( tolerance < 0 )
      throw ScriptError{ "a tolerance cannot be negative" };
   pcl::ImageVariant expected;
   try
   {
      expected = ReadFitsImage( PathOf( a[1] ) );
   }
   catch ( const pcl::Error& error )
   {
      throw ScriptError{ Shown( error.Message() ) };
   }
   const std::string difference = ImageDifference( view.Image(), *expected, tolerance );
   if ( !difference.empty() )
      throw ScriptError{ "the image of '" + Shown( a[0] ) + "' differs from " + Shown( a[1] ) + ": " + difference };
}

// A picture written to the word's path as PNG, encoded in memory first and
// then written whole through an atomic output file (see WriteFileAtomically):
// a write that fails (beyond the file-size limit, say) says why, and leaves
// the previous file as it was and no partial one.
void ScriptDriver::SavePicture( const QImage& picture, const std::string& word ) const
{
   QByteArray encoded;
   QBuffer buffer( &encoded );
   buffer.open( QIODevice::WriteOnly );
   QImageWriter writer( &buffer, "png" );
   if ( !writer.write( picture ) )
      throw ScriptError{ "cannot encode the picture '" + Shown( word ) + "': " + writer.errorString().toStdString() };
   try
   {
      WriteFileAtomically( PathOf( word ), std::string_view( encoded.constData(), std::size_t( encoded.size() ) ) );
   }
   catch ( const pcl::Error& error )
   {
      throw ScriptError{ Shown( error.Message() ) };
   }
}

void ScriptDriver::Render( const Arguments& a )
{
   View& view = ViewNamed( a[0] );
   SavePicture( m_mainWindow.WidgetOf( view.Window() ).RenderAtZoomOne(), a[1] );
}

void ScriptDriver::RenderInterface( const Arguments& a )
{
   InterfaceWindowWidget& window = OpenInterfaceWidget();
   QApplication::processEvents();
   SavePicture( window.Picture().toImage(), a[0] );
}

void ScriptDriver::Screenshot( const Arguments& a )
{
   QApplication::processEvents();
   SavePicture( m_mainWindow.grab().toImage(), a[0] );
}

} // namespace corvane_host

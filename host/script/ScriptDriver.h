#pragma once

#include "script/ScriptError.h"
#include "script/ScriptLines.h"
#include "script/StepLines.h"

#include <QEvent>
#include <QImage>
#include <QWidget>
#include <Qt>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

class QAbstractButton;

namespace corvane_host
{

class ImageWindow;
class InterfaceWindowWidget;
class MainWindow;
class ScriptDialogs;
class View;

// Follows the commands of an event script on the main window, through the
// roads a person's actions take: the same menu operations (whose failures
// are reported to the script's dialogs and may be checked with
// expect-message), Qt events sent to the image window widgets, clicks on the
// interface window's buttons.
class ScriptDriver
{
public:
   ScriptDriver( MainWindow& mainWindow, ScriptDialogs& dialogs, std::filesystem::path folder );
   ~ScriptDriver();

   ScriptDriver( const ScriptDriver& ) = delete;
   ScriptDriver& operator=( const ScriptDriver& ) = delete;

   // Throws ScriptError.
   void Run( const ScriptLine& line );
   // What the script left open at its end; throws ScriptError.
   void Finish();

private:
   using Arguments = std::vector<std::string>;
   struct Command
   {
      std::size_t minArguments, maxArguments;
      const char* usage;
      void ( ScriptDriver::*run )( const Arguments& );
   };
   static const std::map<std::string, Command>& Commands();

   // Commands
   void Open( const Arguments& a );
   void Close( const Arguments& a );
   void Preview( const Arguments& a );
   void Activate( const Arguments& a );
   void Zoom( const Arguments& a );
   void Mask( const Arguments& a );
   void MaskEnable( const Arguments& a );
   void MaskDisable( const Arguments& a );
   void MaskInvert( const Arguments& a );
   void Launch( const Arguments& a );
   void Enter( const Arguments& a );
   void Leave( const Arguments& a );
   void Move( const Arguments& a );
   void Press( const Arguments& a );
   void Release( const Arguments& a );
   void Key( const Arguments& a );
   void CancelButton( const Arguments& a );
   void ExecuteButton( const Arguments& a );
   void ResetButton( const Arguments& a );
   void CloseInterface( const Arguments& a );
   void NewInstance( const Arguments& a );
   void ApplyNewInstance( const Arguments& a );
   void Import( const Arguments& a );
   void ExpectHistory( const Arguments& a );
   void Answer( const Arguments& a );
   void ExpectMessage( const Arguments& a );
   void ExpectDynamic( const Arguments& a );
   void Save( const Arguments& a );
   void ExpectImage( const Arguments& a );
   void Undo( const Arguments& a );
   void Redo( const Arguments& a );
   void Render( const Arguments& a );
   void Screenshot( const Arguments& a );
   void RenderInterface( const Arguments& a );
   void Set( const Arguments& a );
   void Click( const Arguments& a );
   void ExpectLabel( const Arguments& a );
   void ExpectStatus( const Arguments& a );
   void ExpectLayout( const Arguments& a );
   void AtStep( const Arguments& a );
   void ExecuteInstance( const Arguments& a );
   void Abort( const Arguments& a );
   void Quit( const Arguments& a );

   // Words
   ImageWindow& WindowNamed( const std::string& name ) const;
   // The window, which must have a mask for the Mask menu's command.
   ImageWindow& MaskedWindowNamed( const std::string& name, const char* command ) const;
   // WINDOW or WINDOW/PREVIEW, made the window's current view.
   View& ViewNamed( const std::string& name ) const;
   std::string PathOf( const std::string& word ) const;
   Qt::MouseButton ButtonNamed( const Arguments& a, std::size_t index ) const;
   // The tool window of the module's first process, which must be open.
   InterfaceWindowWidget& OpenInterfaceWidget() const;
   // A button of the interface window's bar by its name, which a person
   // can press: one that is disabled (outside dynamic mode, while an
   // execution runs) is a fault of the script.
   QAbstractButton& WorkableInterfaceButton( const char* name ) const;
   void ClickInterfaceButton( const char* name );
   // A control of the interface by its name, which a person can work.
   QWidget& WorkableControl( const std::string& name ) const;
   void SendMouse( QEvent::Type type, const Arguments& a, Qt::MouseButton button );
   void SavePicture( const QImage& picture, const std::string& word ) const;

   MainWindow& m_mainWindow;
   ScriptDialogs& m_dialogs;
   std::filesystem::path m_folder;
   Qt::MouseButtons m_heldButtons;
   std::string m_uncheckedError;
   int m_uncheckedErrorLine = 0;
   int m_currentLine = 0;
   StepLines m_stepLines;
};

} // namespace corvane_host

#pragma once

#include "interactive/UserDialogs.h"

#include <QString>

class QWidget;

namespace corvane_host
{

class ImageWindow;
class InterfaceWindow;

// The file dialogs' filter of FITS images.
QString FitsImagesFilter();

// What a save dialog offers: a name in a folder (the current one when
// empty), the filter of its file types, and the extension a name typed
// without one gets (see WithDefaultExtension) before the dialog asks whether
// to replace a file.
struct SaveDialogRequest
{
   QString title;
   QString folder;
   QString name;
   QString filter;
   QString extension;  // without its dot
};

// The file a person chooses to save into; empty when none is chosen.
QString AskSavePath( QWidget* parent, const SaveDialogRequest& request );

// The file a person chooses to save the image of the window into: the
// window's name with ".fits" suggested, in the folder of its file.
QString AskImageSavePath( QWidget* parent, const ImageWindow& window );

// The file a person chooses to store the interface's new instance into: the
// interface's name with ".json" suggested, in the folder of the last
// instance stored or imported, or else of the active image's file.
QString AskInstanceStorePath( QWidget* parent, const InterfaceWindow& window );

// The host's questions and error reports as Qt message boxes over a parent
// window.
class DialogBoxes : public UserDialogs
{
public:
   explicit DialogBoxes( QWidget* parent ) : m_parent( parent ) {}

   pcl::StdButton AskMessageBox( const MessageBoxRequest& request ) override;
   void ShowError( const std::string& message ) override;
   SaveChoice AskSaveChanges( const ImageWindow& window ) override;

private:
   QWidget* m_parent;
};

} // namespace corvane_host

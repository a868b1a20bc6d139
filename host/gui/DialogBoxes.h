#pragma once

#include "interactive/UserDialogs.h"

#include <QString>

class QWidget;

namespace corvane_host
{

// The file dialogs' filter of FITS images.
QString FitsImagesFilter();

// The file a person chooses to save the image of the window into (the
// window's name with ".fits" suggested); empty when none is chosen.
QString AskImageSavePath( QWidget* parent, const std::string& windowId );

// The host's questions and error reports as Qt message boxes over a parent
// window.
class DialogBoxes : public UserDialogs
{
public:
   explicit DialogBoxes( QWidget* parent ) : m_parent( parent ) {}

   pcl::StdButton AskMessageBox( const MessageBoxRequest& request ) override;
   void ShowError( const std::string& message ) override;
   SaveChoice AskSaveChanges( const std::string& windowId ) override;

private:
   QWidget* m_parent;
};

} // namespace corvane_host

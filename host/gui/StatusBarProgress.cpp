#include "gui/StatusBarProgress.h"

#include "core/Console.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <limits>

namespace corvane_host
{

StatusBarProgress::StatusBarProgress( QWidget* parent )
   : QWidget( parent ), m_text( new QLabel( this ) ), m_bar( new QProgressBar( this ) ),
     m_abort( new QPushButton( tr( "Abort" ), this ) )
{
   auto* row = new QHBoxLayout( this );
   row->setContentsMargins( 0, 0, 0, 0 );
   row->addWidget( m_text );
   row->addWidget( m_bar );
   row->addWidget( m_abort );
   connect( m_abort, &QPushButton::clicked, [] { Console::RequestAbort(); } );
   hide();
}

void StatusBarProgress::Show( pcl::StatusEvent event, std::string_view info, std::size_t count, std::size_t total )
{
   // The bar counts in steps that fit an int.
   const std::size_t steps = std::max<std::size_t>( 1, total / std::numeric_limits<int>::max() + 1 );
   if ( isHidden() )
      m_focusBefore = QApplication::focusWidget();
   m_text->setText( QString::fromUtf8( info.data(), qsizetype( info.size() ) ) );
   m_bar->setRange( 0, int( total / steps ) );
   m_bar->setValue( int( ( event == pcl::StatusEvent::Completed ? total : count ) / steps ) );
   m_abort->setEnabled( Console::Instance().IsAbortEnabled() );
   show();
   QApplication::processEvents();
}

// A click on Abort took the focus: it goes back where it was before the
// progress showed. Hidden with the focus, the button would pass it on to the
// next widget in the chain, the frame of another image window, which would
// then become the active one.
void StatusBarProgress::End()
{
   if ( isAncestorOf( QApplication::focusWidget() ) )
   {
      if ( m_focusBefore != nullptr )
         m_focusBefore->setFocus( Qt::OtherFocusReason );
      else
         QApplication::focusWidget()->clearFocus();
   }
   m_focusBefore = nullptr;
   hide();
}

} // namespace corvane_host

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
   m_text->setText( QString::fromUtf8( info.data(), qsizetype( info.size() ) ) );
   m_bar->setRange( 0, int( total / steps ) );
   m_bar->setValue( int( ( event == pcl::StatusEvent::Completed ? total : count ) / steps ) );
   m_abort->setEnabled( Console::Instance().IsAbortEnabled() );
   show();
   QApplication::processEvents();
}

void StatusBarProgress::End()
{
   hide();
}

} // namespace corvane_host

#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QVBoxLayout>

// Shows a scroll area as the whole of a top-level widget, without frame or
// scroll bars, so that its viewport has the top-level's size.
inline void ShowAlone( QAbstractScrollArea& area, QWidget& top, QSize size )
{
   auto* layout = new QVBoxLayout( &top );
   layout->setContentsMargins( 0, 0, 0, 0 );
   layout->addWidget( &area );
   area.setFrameShape( QFrame::NoFrame );
   area.setHorizontalScrollBarPolicy( Qt::ScrollBarAlwaysOff );
   area.setVerticalScrollBarPolicy( Qt::ScrollBarAlwaysOff );
   top.resize( size );
   top.show();
   QApplication::processEvents();
}

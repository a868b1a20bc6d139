#pragma once

#include <QPushButton>

class QMimeData;

namespace corvane_host
{

class InterfaceWindow;

// The new-instance button of an interface window. Clicked, it does what its
// clicked signal is connected to; dragged, it carries the interface's new
// instance to where it is dropped (an image window executes it).
class NewInstanceButton : public QPushButton
{
   Q_OBJECT

public:
   NewInstanceButton( InterfaceWindow& window, const QString& text, QWidget* parent );

protected:
   void mousePressEvent( QMouseEvent* event ) override;
   void mouseMoveEvent( QMouseEvent* event ) override;

private:
   InterfaceWindow& m_window;
   QPoint m_pressPosition;
};

// What a drag of a new-instance button carries: the interface it comes from.
QMimeData* NewInstanceMimeData( const InterfaceWindow& window );

// The interface window whose new instance the data carries, or null.
InterfaceWindow* NewInstanceSource( const QMimeData& data );

} // namespace corvane_host

/*
 * A QLabel with a pointing cursor and an optional link style. It emits clicked after a left-button
 * release that lands inside the label.
 */
#include "app/gui/LinkLabel.h"

#include <QMouseEvent>

namespace veltrona::gui {

LinkLabel::LinkLabel(QWidget* parent) : QLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setLinkStyle(true);
}

void LinkLabel::setLinkStyle(bool underlined) {
    setStyleSheet(underlined ? QStringLiteral("color: #1a4fb4; text-decoration: underline;")
                             : QString());
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A release outside the label emits nothing, so dragging off the label cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace veltrona::gui

/*
 * Draws a 20x20 blue circle behind a centred "?" label, and runs onRelease when a left-button
 * release lands inside the widget.
 */
#include "reports/gui/HelpCircle.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace veltrona::gui {

HelpCircle::HelpCircle(const QString& shapeName, const QString& labelName, QWidget* parent)
    : QWidget(parent), label_(new QLabel(QStringLiteral("?"), this)) {
    setObjectName(shapeName);
    setFixedSize(20, 20);
    setCursor(Qt::PointingHandCursor);
    label_->setObjectName(labelName);
    label_->setAlignment(Qt::AlignCenter);
    label_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    // The "?" passes the mouse to the circle, so a release on either opens the help.
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
}

void HelpCircle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 255));
    // Insetting by one pixel on each side keeps the antialiased edge inside the widget.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
}

// A press dragged off the circle and released outside runs nothing. An empty onRelease is skipped.
void HelpCircle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        onRelease)
        onRelease();
}

} // namespace veltrona::gui

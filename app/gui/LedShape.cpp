/*
 * Turns an IndicatorColour into the QColor shown on screen and draws the LED as an outlined,
 * filled circle in that colour. setColour repaints only when the colour actually changes.
 */
#include "app/gui/LedShape.h"

#include <QPainter>
#include <QPalette>

namespace veltrona::gui {

QColor toColor(IndicatorColour colour) {
    switch (colour) {
    case IndicatorColour::Yellow:
        return QColor(255, 255, 0);
    case IndicatorColour::Purple:
        return QColor(128, 0, 128);
    case IndicatorColour::Lime:
        return QColor(0, 255, 0);
    case IndicatorColour::Green:
        return QColor(0, 128, 0);
    case IndicatorColour::Blue:
        return QColor(0, 0, 255);
    case IndicatorColour::Red:
        return QColor(255, 0, 0);
    case IndicatorColour::WindowText:
        break;
    }
    // Reached for WindowText, and also for any value the switch does not list.
    return QPalette().color(QPalette::WindowText);
}

LedShape::LedShape(QWidget* parent) : QWidget(parent) {}

void LedShape::setColour(IndicatorColour colour) {
    if (colour == colour_)
        return;
    colour_ = colour;
    update();
}

void LedShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(toColor(colour_));
    // Each edge is inset by one pixel so the 1-pixel black outline stays inside the widget and is
    // not clipped.
    p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

} // namespace veltrona::gui

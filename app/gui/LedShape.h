#pragma once

#include "platform/IndicatorColour.h"

#include <QColor>
#include <QWidget>

namespace veltrona::gui {

// The main window's LED: a small filled circle in the cycle's colour.
class LedShape : public QWidget {
    Q_OBJECT
public:
    explicit LedShape(QWidget* parent = nullptr);
    void setColour(IndicatorColour colour);
    IndicatorColour colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    IndicatorColour colour_ = IndicatorColour::Red;
};

// The colours as the window shows them (Lime and Green as the classic palette has them).
QColor toColor(IndicatorColour colour);

} // namespace veltrona::gui

#pragma once

#include <QWidget>

#include <functional>

class QLabel;

namespace veltrona::gui {

// A blue circle with a white bold "?" on it. Releasing the mouse on the circle or on its "?"
// runs `onRelease`.
class HelpCircle : public QWidget {
    Q_OBJECT
public:
    // `shapeName` and `labelName` are the control names of the circle and its "?" label.
    HelpCircle(const QString& shapeName, const QString& labelName, QWidget* parent = nullptr);

    QLabel* label() const { return label_; }
    std::function<void()> onRelease;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* label_;
};

} // namespace veltrona::gui

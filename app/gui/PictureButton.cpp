/*
 * Stacks three labels over the whole widget: a raised face, a pressed face that starts hidden, and
 * the caption on top. The faces are drawn at the widget's current size. An event filter on the
 * labels sends left presses to MouseDown and left releases to MouseUp. The pressed face's
 * visibility is the only state that connects a press to its release.
 */
#include "app/gui/PictureButton.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace veltrona::gui {

namespace {

// The button's face, drawn rather than shipped: raised, or sunk while pressed.
QPixmap face(QSize size, bool pressed) {
    QPixmap pixmap(size);
    // Filling with transparency first lets the parent show through outside the rounded corners.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    // The pressed face reverses the gradient, dark at the top instead of light, so the button
    // looks sunk.
    g.setColorAt(0, pressed ? QColor(40, 70, 140) : QColor(110, 150, 225));
    g.setColorAt(1, pressed ? QColor(90, 130, 210) : QColor(35, 65, 135));
    p.setBrush(g);
    p.setPen(QPen(pressed ? QColor(20, 30, 60) : QColor(20, 40, 90), 1));
    // The half-pixel offset centres the 1-pixel pen on pixel boundaries so the outline draws
    // crisp.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1.0, size.height() - 1.0), 6, 6);
    return pixmap;
}

} // namespace

PictureButton::PictureButton(const QString& imageName, const QString& pressedName,
                             const QString& labelName, const QString& caption, QWidget* parent)
    : QWidget(parent), image_(new QLabel(this)), pressed_(new QLabel(this)),
      label_(new QLabel(caption, this)) {
    image_->setObjectName(imageName);
    pressed_->setObjectName(pressedName);
    label_->setObjectName(labelName);
    pressed_->hide();
    label_->setAlignment(Qt::AlignCenter);
    label_->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    label_->setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    for (QLabel* l : {image_, pressed_, label_})
        l->installEventFilter(this);
}

void PictureButton::resizeEvent(QResizeEvent*) {
    for (QLabel* l : {image_, pressed_, label_})
        l->setGeometry(rect());
    image_->setPixmap(face(size(), false));
    pressed_->setPixmap(face(size(), true));
    // The caption is raised again so the face labels never cover it.
    label_->raise();
}

void PictureButton::MouseDown() {
    pressed_->show();
    label_->raise();
}

void PictureButton::MouseUp() {
    // A release with no press shown before it emits nothing.
    if (!pressed_->isVisible())
        return;
    pressed_->hide();
    emit clicked();
}

// Left presses and releases are consumed by returning true. Every other event is passed on to the
// label.
bool PictureButton::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        MouseDown();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        MouseUp();
        return true;
    }
    return false;
}

} // namespace veltrona::gui

#pragma once

#include <QLabel>
#include <QPixmap>
#include <QWidget>

namespace veltrona::gui {

// A picture button: its picture (Image6), its pressed picture (Image9) and its caption (Label8).
// Pressing the mouse on the picture or the caption shows the pressed picture; releasing it while
// the pressed picture shows hides it again and emits clicked.
class PictureButton : public QWidget {
    Q_OBJECT
public:
    PictureButton(const QString& imageName, const QString& pressedName, const QString& labelName,
                  const QString& caption, QWidget* parent = nullptr);

    QLabel* image() const { return image_; }
    QLabel* pressedImage() const { return pressed_; }
    QLabel* label() const { return label_; }

    void MouseDown();
    void MouseUp();

signals:
    void clicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QLabel* image_;
    QLabel* pressed_;
    QLabel* label_;
};

} // namespace veltrona::gui

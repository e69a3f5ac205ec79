#pragma once

#include <QLabel>

namespace veltrona::gui {

// A label that acts on a click, drawn like a link: the About dialog's help links and logo.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);
    // Drawn as an underlined link (texts), or only with the pointing cursor (the logo).
    void setLinkStyle(bool underlined);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

} // namespace veltrona::gui

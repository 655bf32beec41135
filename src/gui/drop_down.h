// A read-only drop-down list that draws its arrow in the theme's muted colour:
// once the style sheet styles the drop-down button, Qt draws no arrow at all.
#pragma once

#include <QComboBox>

namespace tarvelin::gui {

class DropDown : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    // The arrow's triangle in widget coordinates, centred on the button.
    [[nodiscard]] QPolygon arrow() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace tarvelin::gui

/*
 * Draws the drop-down arrow on top of the normally painted combo box. arrow() asks the current
 * style for the arrow sub-control's rectangle and builds a downward triangle centred on it.
 * paintEvent then fills that triangle in the theme's muted colour.
 */
#include "gui/drop_down.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "gui/theme.h"

namespace tarvelin::gui {

namespace {

// Half the arrow's width and its height, in pixels.
constexpr int ARROW_HALF_WIDTH = 4;
constexpr int ARROW_HEIGHT = 5;

}  // namespace

QPolygon DropDown::arrow() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect button = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this);
    const QPoint centre = button.center();
    // With ARROW_HEIGHT 5, top is centre.y() - 2 and the tip sits at top + 5. The right corner
    // gets one extra pixel, so the base runs from x - 4 to x + 5.
    const int top = centre.y() - ARROW_HEIGHT / 2;
    return QPolygon({QPoint(centre.x() - ARROW_HALF_WIDTH, top), QPoint(centre.x() + ARROW_HALF_WIDTH + 1, top),
                     QPoint(centre.x(), top + ARROW_HEIGHT)});
}

void DropDown::paintEvent(QPaintEvent* event) {
    // The base class paints frame, text and button first; the triangle painted afterwards lands on
    // top of them.
    QComboBox::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme_colour(THEME.muted));
    painter.drawPolygon(arrow());
}

}  // namespace tarvelin::gui

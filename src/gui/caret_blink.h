// The blinking of the insertion cursor that a view draws itself.
#pragma once

#include <functional>

#include <QRect>
#include <QTimer>

class QAbstractScrollArea;

namespace tarvelin::gui {

// On and off at half Qt's flash time while the view has the focus; on at once
// after each move and on focus-in, drawn no more once the focus is gone.
class CaretBlink {
public:
    // caret_place: where the caret is drawn, in viewport coordinates; that
    // place alone is repainted at each blink.
    CaretBlink(QAbstractScrollArea* view, std::function<QRect()> caret_place);

    // Whether the caret is in its visible phase.
    [[nodiscard]] bool on() const { return on_; }
    void restart();
    void stop();

private:
    QAbstractScrollArea* view_;
    std::function<QRect()> caret_place_;
    QTimer timer_;
    bool on_ = true;
};

}  // namespace tarvelin::gui

/*
 * Flips the caret's phase on a timer and repaints only around it; restart shows it at once and
 * blinks only with focus, while stop halts blinking and repaints the whole viewport.
 */
#include "gui/caret_blink.h"

#include <utility>

#include <QAbstractScrollArea>
#include <QApplication>

namespace tarvelin::gui {

CaretBlink::CaretBlink(QAbstractScrollArea* view, std::function<QRect()> caret_place)
    : view_(view), caret_place_(std::move(caret_place)) {
    const int flash = QApplication::cursorFlashTime();
    // When Qt reports no positive flash time, the caret still blinks every 500 ms.
    timer_.setInterval(flash > 0 ? flash / 2 : 500);
    QObject::connect(&timer_, &QTimer::timeout, view_, [this] {
        on_ = !on_;
        view_->viewport()->update(caret_place_().adjusted(-2, -2, 2, 2));
    });
}

void CaretBlink::restart() {
    on_ = true;
    if (view_->hasFocus()) timer_.start();
    view_->viewport()->update();
}

void CaretBlink::stop() {
    timer_.stop();
    view_->viewport()->update();
}

}  // namespace tarvelin::gui

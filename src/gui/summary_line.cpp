/*
 * Draws a label in one of two modes: a summary that stays on one line and is shortened from its
 * end at word boundaries, or a message that wraps as a plain label does. The mode flag set by
 * show_summary or show_message decides the minimum width, the painting and the tooltip. Painting
 * and the tooltip both go through shown_text, so the tooltip shows the whole line exactly when the
 * painted line is shortened.
 */
#include "gui/summary_line.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

namespace tarvelin::gui {

namespace {

const QString ELLIPSIS = QStringLiteral(" …");

}  // namespace

SummaryLine::SummaryLine(QWidget* parent) : QLabel(parent) {}

void SummaryLine::show_summary(const QString& text) {
    summary_ = true;
    setWordWrap(false);
    setText(text);
    update_tooltip();
}

void SummaryLine::show_message(const QString& text) {
    summary_ = false;
    setWordWrap(true);
    setText(text);
    update_tooltip();
}

QSize SummaryLine::minimumSizeHint() const {
    QSize hint = QLabel::minimumSizeHint();
    // A summary may be shortened: it never widens the pane.
    if (summary_) hint.setWidth(fontMetrics().horizontalAdvance(ELLIPSIS) * 4);
    return hint;
}

QString SummaryLine::shown_text() const {
    if (!summary_) return text();
    const QFontMetrics metrics = fontMetrics();
    // The same room paintEvent draws into: the contents rectangle less the margin on each side.
    const int room = contentsRect().width() - 2 * margin();
    if (metrics.horizontalAdvance(text()) <= room) return text();
    // Whole words off the end ("рифмовка AbAb CdCd …"), never half a scheme.
    QString shown = text();
    while (!shown.isEmpty()) {
        const qsizetype space = shown.lastIndexOf(QLatin1Char(' '));
        // A space at index 0, or none at all, leaves nothing to keep, and the loop ends.
        shown = space > 0 ? shown.left(space) : QString();
        while (shown.endsWith(QLatin1Char(' ')) || shown.endsWith(QChar(0x00B7))) shown.chop(1);
        if (metrics.horizontalAdvance(shown + ELLIPSIS) <= room) break;
    }
    // No whole word fits, so the text is cut mid-word by Qt's own eliding rather than showing
    // nothing.
    return shown.isEmpty() ? metrics.elidedText(text(), Qt::ElideRight, room) : shown + ELLIPSIS;
}

void SummaryLine::paintEvent(QPaintEvent* event) {
    // Messages keep QLabel's painting, which wraps; only summaries are drawn here, as a single
    // line of the shortened text.
    if (!summary_) return QLabel::paintEvent(event);
    QPainter painter(this);
    drawFrame(&painter);
    const QRect room = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, room, static_cast<int>(alignment()) | Qt::TextSingleLine, palette(), isEnabled(),
                          shown_text(), foregroundRole());
}

void SummaryLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // A new width may shorten or restore the line, so whether a tooltip is needed is decided
    // again.
    update_tooltip();
}

void SummaryLine::update_tooltip() { setToolTip(summary_ && shown_text() != text() ? text() : QString()); }

}  // namespace tarvelin::gui

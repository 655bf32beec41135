/*
 * Builds the explanation area: a caption over a framed, read-only, selectable TextView. The panel
 * starts with DETAILS_INITIAL_TEXT. Afterwards show_line formats one line's remarks through
 * line_details_text, and show_text shows any other text. Each call replaces the whole text.
 * details_view exposes the view so other code can reach it.
 */
#include "gui/explanation_panel.h"

#include <QTextDocument>

#include "gui/layout_helpers.h"
#include "gui/messages.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "report/explanations.h"

namespace tarvelin::gui {

namespace {

// One remark's explanation whole: the line, a blank, the title and a message
// of up to three lines.
constexpr int DETAILS_LINES = 6;

}  // namespace

ExplanationPanel::ExplanationPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    setProperty(LOOK_PROPERTY, QString::fromLatin1(LOOK_ALT));
    setObjectName(QStringLiteral("explanation_area"));
    QVBoxLayout* layout = column_layout(this, QMargins(10, 10, 10, 10));
    QLabel* label = make_label(QStringLiteral("Пояснение"), this, LOOK_ALT);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(label);
    layout->addSpacing(4);
    QFrame* body = make_frame(this, LOOK_ALT);
    QHBoxLayout* body_layout = row_layout(body);
    details_ = new TextView(body);
    details_->setObjectName(QStringLiteral("highlight_details"));
    details_->setProperty(LOOK_PROPERTY, QString::fromLatin1(LOOK_DETAILS));
    details_->setFont(make_font(FONTS.ui));
    details_->setReadOnly(true);
    details_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    details_->document()->setDocumentMargin(0);
    details_->set_caret_colour(theme_colour(THEME.accent));
    // Asks the view for room for DETAILS_LINES, which is six lines, so one remark with a
    // three-line message fits without scrolling.
    details_->set_preferred_lines(DETAILS_LINES);
    // The scroll bar stands beside the panel at full height, also when the
    // text fits.
    details_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    body_layout->addWidget(details_, 1);
    layout->addWidget(body, 1);
    // The panel is never blank, even before any line has been shown.
    show_text(DETAILS_INITIAL_TEXT);
}

// The conversion to QString happens here, so show_text remains the only place that writes to the
// view.
void ExplanationPanel::show_line(std::optional<int> line_number, const std::vector<Remark>& remarks) {
    show_text(to_qstring(line_details_text(line_number, remarks)));
}

void ExplanationPanel::show_text(const QString& text) { details_->setPlainText(text); }

}  // namespace tarvelin::gui

#include "gui/text_views.h"

#include <QFontMetrics>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace tarvelin::gui {

namespace {

// The first local file among dragged data, or empty: a file dragged from a
// file manager comes as a file: URL.
QString dragged_file(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

// Width of the insertion cursor in pixels.
constexpr int CARET_WIDTH = 2;

}  // namespace

TextView::TextView(QWidget* parent)
    : QTextEdit(parent), blink_(this, [this] { return caret_rect(); }), caret_colour_(Qt::black) {
    setAcceptRichText(false);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Qt paints its cursor in the text colour; this view paints its own.
    setCursorWidth(0);
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] { blink_.restart(); });
}

void TextView::set_caret_colour(const QColor& colour) {
    caret_colour_ = colour;
    viewport()->update();
}

void TextView::set_preferred_lines(std::optional<int> lines) {
    preferred_lines_ = lines;
    updateGeometry();
}

QSize TextView::sizeHint() const {
    QSize hint = QTextEdit::sizeHint();
    if (preferred_lines_) {
        const QFontMetrics metrics(document()->defaultFont());
        // Under the style sheet the contents margins hold the border and the
        // padding; frameWidth() counts them again and would add a line.
        const QMargins margins = contentsMargins();
        const int text_height = static_cast<int>(*preferred_lines_ * metrics.lineSpacing() +
                                                 2 * document()->documentMargin());
        hint.setHeight(text_height + margins.top() + margins.bottom());
    }
    return hint;
}

void TextView::show_hint(const QString& text) {
    setLineWrapMode(QTextEdit::WidgetWidth);
    setPlainText(text);
}

void TextView::show_rows(const QString& text) {
    if (unwrapped_) setLineWrapMode(QTextEdit::NoWrap);
    setPlainText(text);
}

void TextView::set_unwrapped(std::optional<int> fewest_columns) {
    unwrapped_ = true;
    setLineWrapMode(QTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    fewest_columns_ = fewest_columns;
    updateGeometry();
}

QSize TextView::minimumSizeHint() const {
    QSize hint = QTextEdit::minimumSizeHint();
    if (fewest_columns_) {
        ensurePolished();
        const QFontMetrics metrics(document()->defaultFont());
        const QMargins margins = contentsMargins();
        // Room for the vertical scroll bar too, which comes with a longer text.
        const int width = *fewest_columns_ * metrics.horizontalAdvance(QLatin1Char('0')) +
                          static_cast<int>(2 * document()->documentMargin()) + margins.left() + margins.right() +
                          verticalScrollBar()->sizeHint().width() + CARET_WIDTH;
        hint.setWidth(width);
    }
    return hint;
}

bool TextView::shows_caret() const {
    if (!hasFocus()) return false;
    return !isReadOnly() || (textInteractionFlags() & Qt::TextSelectableByKeyboard);
}

QRect TextView::caret_rect() const {
    const QRect rect = cursorRect();
    return QRect(rect.left(), rect.top(), CARET_WIDTH, rect.height());
}

void TextView::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    blink_.restart();
}

void TextView::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    blink_.stop();
}

void TextView::paint_underlay(QPaintEvent*) {}

void TextView::paint_overlay(QPainter&) {}

void TextView::paintEvent(QPaintEvent* event) {
    paint_underlay(event);
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    paint_overlay(painter);
    if (blink_.on() && shows_caret()) painter.fillRect(caret_rect(), caret_colour_);
}

PoemEditor::PoemEditor(QWidget* parent) : TextView(parent), layer_(this) {
    // Spacing around the lines of the poem: 2 px above each line, 2 px between
    // the wrapped rows of one line, 4 px below it (the 2 px after the last row
    // and a 2 px bottom margin). New lines take the format of the line they are
    // split from, so it is set once on the empty document and then kept out of
    // the undo history.
    QTextBlockFormat spacing;
    spacing.setTopMargin(2);
    spacing.setBottomMargin(2);
    spacing.setLineHeight(2, QTextBlockFormat::LineDistanceHeight);
    QTextCursor(document()).setBlockFormat(spacing);
    document()->clearUndoRedoStacks();
    document()->setModified(false);
    document()->setDocumentMargin(0);
}

void PoemEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Q_EMIT first_button_pressed(event->position().toPoint(), event->modifiers());
    TextView::mousePressEvent(event);
}

// A dragged file is opened, never inserted as its address; other dragged
// text is inserted as always.
void PoemEditor::dragEnterEvent(QDragEnterEvent* event) {
    if (dragged_file(event->mimeData()).isEmpty()) return TextView::dragEnterEvent(event);
    event->acceptProposedAction();
}

void PoemEditor::dragMoveEvent(QDragMoveEvent* event) {
    if (dragged_file(event->mimeData()).isEmpty()) return TextView::dragMoveEvent(event);
    event->acceptProposedAction();
}

void PoemEditor::dropEvent(QDropEvent* event) {
    const QString file = dragged_file(event->mimeData());
    if (file.isEmpty()) return TextView::dropEvent(event);
    event->acceptProposedAction();
    Q_EMIT file_dropped(file);
}

void PoemEditor::set_decoration(EditorDecoration* decoration) {
    decoration_ = decoration;
    viewport()->update();
}

void PoemEditor::set_left_margin(int pixels) { setViewportMargins(pixels, 0, 0, 0); }

void PoemEditor::paint_underlay(QPaintEvent*) {
    if (!decoration_) return;
    // The text is drawn over this without filling the background first.
    QPainter painter(viewport());
    decoration_->paint_under_text(painter);
}

void PoemEditor::paint_overlay(QPainter& painter) {
    layer_.paint_borders(painter);
    if (decoration_) decoration_->paint_over_text(painter);
}

}  // namespace tarvelin::gui

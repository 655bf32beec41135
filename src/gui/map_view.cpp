/*
 * Shows a read-only, selectable text made of rows joined by line feeds, drawing each row with its
 * own cached QTextLayout inside a scroll area, with coloured spans, a blinking caret, keyboard and
 * mouse selection, copying and a screen-reader interface. set_text and show_hint replace the text
 * and both end in reset_view, which rebuilds the row starts, puts caret and scroll back at the
 * origin and measures the longest rows for the horizontal range. layout_of builds a row's layout
 * on demand and widens content_width_ as it goes; painting, caret placement and hit testing all go
 * through it, and painting resyncs the scroll bars when a row turned out wider. In hint mode rows
 * wrap at the viewport's width, their heights are summed row by row, and there is no horizontal
 * scrolling. Caret and anchor are row and column positions, and the selection always runs from the
 * lesser to the greater of the two.
 */
#include "gui/map_view.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTextLayout>
#include <QWheelEvent>

namespace tarvelin::gui {

namespace {

// Width of the insertion cursor in pixels, as in the other text views.
constexpr int CARET_WIDTH = 2;
// Scroll bar steps in pixels, as a text edit's.
constexpr int SCROLL_STEP = 20;
// Rows measured up front for the horizontal range: the longest in
// characters. A wider row found while painting widens the range.
constexpr std::size_t ROWS_MEASURED = 16;
// Layouts kept: a few screens' worth; beyond it the cache starts over.
constexpr std::size_t LAYOUTS_KEPT = 512;

// Shared by the word moves and the double click, so both agree on what separates one word from the
// next.
bool is_space(QChar c) { return c.isSpace(); }

}  // namespace

namespace {

// What a screen reader gets of a map: its rows (or the hint) as one
// read-only text, as it did from the text view the maps once were.
class MapViewAccessible : public QAccessibleWidget {
public:
    // Given the editable-text role, then marked read-only and multi-line in state(), so readers
    // treat the map like a read-only text edit.
    explicit MapViewAccessible(MapView* view) : QAccessibleWidget(view, QAccessible::EditableText) {}

    // The value is the view's whole text; every other kind falls back to the widget's defaults.
    [[nodiscard]] QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value) return static_cast<const MapView*>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
    [[nodiscard]] QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        state.multiLine = true;
        return state;
    }
};

// Answers only for objects whose class name is exactly MapView's; returning nullptr lets Qt go on
// to its other factories.
QAccessibleInterface* accessible_for_map_view(const QString& class_name, QObject* object) {
    if (class_name == QLatin1String(MapView::staticMetaObject.className()) && object && object->isWidgetType())
        return new MapViewAccessible(static_cast<MapView*>(object));
    return nullptr;
}

}  // namespace

// blink_ is given a function for the caret's current rectangle in viewport pixels, rounded out to
// whole pixels.
MapView::MapView(QWidget* parent)
    : QAbstractScrollArea(parent), blink_(this, [this] { return caret_rect().toAlignedRect(); }),
      caret_colour_(Qt::black) {
    // A function-local static, so the factory is installed once per process, on the first view
    // built, however many maps exist.
    static const bool accessible_installed = [] {
        QAccessible::installFactory(&accessible_for_map_view);
        return true;
    }();
    (void)accessible_installed;
    setFocusPolicy(Qt::StrongFocus);
    // The view takes no typed input, so input methods have nothing to compose into.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    viewport()->setCursor(Qt::IBeamCursor);
    horizontalScrollBar()->setSingleStep(SCROLL_STEP);
    verticalScrollBar()->setSingleStep(SCROLL_STEP);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // row_height_ has to be known before any layout, scroll range or hit test uses it.
    measure_font();
}

MapView::~MapView() = default;

// look_formats_ runs parallel to looks_: a span's look is an index into both. Cached layouts hold
// the old formats baked in, so they are dropped.
void MapView::set_looks(std::vector<MapLook> looks) {
    looks_ = std::move(looks);
    look_formats_.clear();
    for (const MapLook& look : looks_) {
        QTextCharFormat format;
        format.setForeground(look.colour);
        if (look.bold) format.setFontWeight(QFont::Bold);
        look_formats_.push_back(format);
    }
    forget_layouts();
    viewport()->update();
}

// Spans must be sorted by row, as layout_of finds a row's spans with lower_bound; start and length
// count UTF-16 units within that row.
void MapView::set_text(QString text, std::vector<MapSpan> spans) {
    text_ = std::move(text);
    spans_ = std::move(spans);
    hint_ = false;
    reset_view();
}

// A hint carries no spans, and its rows wrap instead of scrolling sideways.
void MapView::show_hint(const QString& text) {
    text_ = text;
    spans_.clear();
    hint_ = true;
    reset_view();
}

void MapView::clear() { set_text({}); }

// starts_ stays empty for empty text. For "ab\ncd" it becomes {0, 3}; a text ending in a line
// feed, such as "ab\n", gets a last empty row, {0, 3}. Layouts are dropped and the width reset
// before measuring, so only the new text counts.
void MapView::reset_view() {
    starts_.clear();
    if (!text_.isEmpty()) {
        starts_.push_back(0);
        for (qsizetype at = text_.indexOf(QLatin1Char('\n')); at >= 0; at = text_.indexOf(QLatin1Char('\n'), at + 1))
            starts_.push_back(static_cast<int>(at + 1));
    }
    caret_ = anchor_ = MapPosition{};
    preferred_x_ = -1;
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, text_);
        QAccessible::updateAccessibility(&changed);
    }
    selecting_by_mouse_ = false;
    forget_layouts();
    content_width_ = 0;
    if (!hint_) measure_longest_rows();
    update_scroll_bars();
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    blink_.restart();
}

// ---------------------------------------------------------------- geometry

void MapView::measure_font() {
    // A row's height is the height of a line of the view's font, leading
    // included, as a text document lays its lines one under the other.
    QTextLayout probe(QStringLiteral(" "), font());
    // A single laid-out space gives the font's line height, leading included.
    probe.beginLayout();
    QTextLine line = probe.createLine();
    line.setLeadingIncluded(true);
    probe.endLayout();
    // At least one pixel, because scrolling and hit testing divide by the row height.
    row_height_ = std::max<qreal>(line.height(), 1);
}

// Only the longest rows are laid out up front; each layout_of call widens content_width_ as a side
// effect, which is the whole point of the loop.
void MapView::measure_longest_rows() {
    if (is_empty()) return;
    // The rows of a map are monospaced: the longest in characters are the
    // widest, unless a row holds wider glyphs, which painting catches.
    std::vector<int> order(starts_.size());
    // Row indices 0..n-1 are sorted by length, not the rows themselves.
    std::iota(order.begin(), order.end(), 0);
    // With 100 rows the 16 longest are ordered first and the rest left unsorted; with 5 rows all 5
    // are measured.
    const std::size_t measured = std::min(ROWS_MEASURED, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(measured), order.end(),
                      [this](int a, int b) { return row_length(a) > row_length(b); });
    for (std::size_t i = 0; i < measured; ++i) layout_of(order[i]);
}

// Uniform pitch holds only outside hint mode, where every row is one line tall.
qreal MapView::row_top(int row) const { return row * row_height_; }

// A hint's rows wrap, so its height is the sum of each row's line count times the row height,
// which lays out every row.
qreal MapView::content_height() const {
    if (!hint_) return row_count() * row_height_;
    qreal height = 0;
    for (int row = 0; row < row_count(); ++row) height += layout_of(row)->lineCount() * row_height_;
    return height;
}

// For example, content 1000.4 px tall in a 300 px viewport gives a vertical range of 0 to 700, one
// page step per viewport height.
void MapView::update_scroll_bars() {
    const QSize shown = viewport()->size();
    QScrollBar* down = verticalScrollBar();
    // Rounded as a text document's size is rounded for its scroll bars.
    down->setRange(0, std::max(0, qRound(content_height()) - shown.height()));
    down->setPageStep(shown.height());
    QScrollBar* across = horizontalScrollBar();
    // A hint wraps at the view's width, so it never scrolls across.
    across->setRange(0, hint_ ? 0 : std::max(0, content_width() - shown.width()));
    across->setPageStep(shown.width());
}

// Const so that const paths such as content_height can use and refill the mutable cache.
void MapView::forget_layouts() const { layouts_.clear(); }

// A returned pointer stays valid only until a later call reaches LAYOUTS_KEPT and clears the
// cache.
QTextLayout* MapView::layout_of(int row) const {
    if (const auto found = layouts_.find(row); found != layouts_.end()) return found->second.get();
    if (layouts_.size() >= LAYOUTS_KEPT) layouts_.clear();

    // this->row names the member function, which the parameter row hides.
    auto layout = std::make_unique<QTextLayout>(this->row(row).toString(), font());
    QTextOption option;
    option.setWrapMode(hint_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    // Relies on spans_ being sorted by row: first is the row's first span, and the loop stops at
    // the next row.
    const auto first = std::lower_bound(spans_.begin(), spans_.end(), row,
                                        [](const MapSpan& span, int r) { return span.row < r; });
    QList<QTextLayout::FormatRange> ranges;
    for (auto span = first; span != spans_.end() && span->row == row; ++span) {
        // A span whose look has no entry in look_formats_ is drawn unformatted.
        if (span->look < 0 || static_cast<std::size_t>(span->look) >= look_formats_.size()) continue;
        ranges.append({span->start, span->length, look_formats_[static_cast<std::size_t>(span->look)]});
    }
    if (!ranges.isEmpty()) layout->setFormats(ranges);

    layout->beginLayout();
    qreal y = 0;
    // Each line sits row_height_ below the previous one whatever its own height, so rows match
    // row_top and the hit-test arithmetic; without wrapping a row gives one line.
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLeadingIncluded(true);
        // Wrapping width is the viewport's, kept at least 1 so a collapsed view still lays out.
        if (hint_) line.setLineWidth(std::max(1, viewport()->width()));
        line.setPosition(QPointF(0, y));
        y += row_height_;
    }
    layout->endLayout();

    // content_width_ only grows here; reset_view and a font change set it back to 0.
    if (!hint_) {
        // The scroll range follows in whoever asked: painting, the caret.
        content_width_ = std::max(content_width_, layout->maximumWidth());
    }
    // Pointer taken before the unique_ptr moves into the map.
    QTextLayout* kept = layout.get();
    layouts_.emplace(row, std::move(layout));
    return kept;
}

// For example, a 300 px viewport with 18 px rows gives 16 rows per page; always at least 1.
int MapView::rows_per_page() const { return std::max(1, static_cast<int>(viewport()->height() / row_height_)); }

// Past the last character of the last row; the origin for empty text.
MapPosition MapView::end_position() const {
    if (is_empty()) return {};
    return {row_count() - 1, row_length(row_count() - 1)};
}

// Outside hint mode y = 95 with 18 px rows gives floor(5.28) = row 5, clamped to the existing
// rows. In hint mode rows are walked, summing heights, and a point below them all lands in the
// last row.
MapPosition MapView::position_at(const QPoint& viewport_point) const {
    if (is_empty()) return {};
    const qreal x = viewport_point.x() + horizontalScrollBar()->value();
    const qreal y = viewport_point.y() + verticalScrollBar()->value();
    int row = 0;
    qreal top = 0;
    if (hint_) {
        // A few rows, each as tall as its wrapped lines.
        for (; row + 1 < row_count(); ++row) {
            const qreal height = layout_of(row)->lineCount() * row_height_;
            if (y < top + height) break;
            top += height;
        }
    } else {
        row = std::clamp(static_cast<int>(std::floor(y / row_height_)), 0, row_count() - 1);
        top = row_top(row);
    }
    const QTextLayout* layout = layout_of(row);
    // A layout with no lines puts the position at the row's start.
    if (layout->lineCount() == 0) return {row, 0};
    const int line_index = std::clamp(static_cast<int>(std::floor((y - top) / row_height_)), 0, layout->lineCount() - 1);
    return {row, layout->lineAt(line_index).xToCursor(x)};
}

// In viewport coordinates: caret_rect().top() < 0 means the caret is above the visible part.
QRectF MapView::caret_rect() const {
    if (is_empty()) return QRectF(0, 0, CARET_WIDTH, row_height_);
    const QTextLayout* layout = layout_of(caret_.row);
    qreal top = 0;
    if (hint_) {
        for (int row = 0; row < caret_.row; ++row) top += layout_of(row)->lineCount() * row_height_;
    } else {
        top = row_top(caret_.row);
    }
    qreal x = 0;
    qreal y = top;
    qreal height = row_height_;
    // An invalid line leaves the caret at the row's left edge, one row high.
    const QTextLine line = layout->lineForTextPosition(caret_.column);
    if (line.isValid()) {
        x = line.cursorToX(caret_.column);
        y += line.y();
        height = line.height();
    }
    // Rounded as a text edit rounds its cursor rectangle.
    const QRect rounded = QRectF(x, y, 0, height).toRect().translated(-horizontalScrollBar()->value(),
                                                                       -verticalScrollBar()->value());
    return QRectF(rounded.left(), rounded.top(), CARET_WIDTH, rounded.height());
}

// --------------------------------------------------------------- selection

QString MapView::selected_text() const {
    // Both ends become offsets into text_, so the copied text is the run of text_ between them,
    // line feeds between rows included.
    if (!has_selection()) return {};
    const MapPosition from = std::min(caret_, anchor_);
    const MapPosition to = std::max(caret_, anchor_);
    return text_.mid(offset_of(from), offset_of(to) - offset_of(from));
}

// Does not scroll: the caret may end up out of sight.
void MapView::select_all() {
    anchor_ = MapPosition{};
    caret_ = end_position();
    preferred_x_ = -1;
    blink_.restart();
}

// Each end is clamped row first, then column: with 3 rows and 10 characters in row 2, {99, 50}
// becomes {2, 10}.
void MapView::set_selection(MapPosition anchor, MapPosition caret) {
    const auto clamp = [this](MapPosition p) {
        if (is_empty()) return MapPosition{};
        p.row = std::clamp(p.row, 0, row_count() - 1);
        p.column = std::clamp(p.column, 0, row_length(p.row));
        return p;
    };
    anchor_ = clamp(anchor);
    caret_ = clamp(caret);
    preferred_x_ = -1;
    ensure_caret_visible();
    blink_.restart();
}

void MapView::copy() const {
    // With no selection the clipboard is left as it was.
    if (has_selection()) QApplication::clipboard()->setText(selected_text());
}

// ----------------------------------------------------------------- caret

void MapView::set_caret_colour(const QColor& colour) {
    caret_colour_ = colour;
    viewport()->update();
}

// Caret drawn only while the view has focus; the selection is drawn either way.
bool MapView::shows_caret() const { return hasFocus(); }

// Extent::move collapses the selection onto the caret; keep_x keeps preferred_x_ so runs of up and
// down keep one column line.
void MapView::move_caret(MapPosition to, Extent extent, bool keep_x) {
    caret_ = to;
    if (extent == Extent::move) anchor_ = to;
    if (!keep_x) preferred_x_ = -1;
    ensure_caret_visible();
    blink_.restart();
}

// caret_rect is viewport-relative, so a top of -7 scrolls up by 7 and a bottom 12 px below the
// viewport scrolls down by 12.
void MapView::ensure_caret_visible() {
    if (is_empty()) return;
    const QRectF caret = caret_rect();
    const QSize shown = viewport()->size();
    QScrollBar* down = verticalScrollBar();
    if (caret.top() < 0)
        down->setValue(down->value() + static_cast<int>(std::floor(caret.top())));
    else if (caret.bottom() > shown.height())
        down->setValue(down->value() + static_cast<int>(std::ceil(caret.bottom() - shown.height())));
    QScrollBar* across = horizontalScrollBar();
    // The range may have grown with the caret's row only just measured.
    update_scroll_bars();
    if (caret.left() < 0)
        across->setValue(across->value() + static_cast<int>(std::floor(caret.left())));
    else if (caret.right() > shown.width())
        across->setValue(across->value() + static_cast<int>(std::ceil(caret.right() - shown.width())));
}

// ---------------------------------------------------------------- events

void MapView::paintEvent(QPaintEvent*) {
    // Empty text still shows the caret at the origin when focused.
    QPainter painter(viewport());
    if (is_empty()) {
        if (blink_.on() && shows_caret()) painter.fillRect(caret_rect(), caret_colour_);
        return;
    }
    const int dx = horizontalScrollBar()->value();
    const int dy = verticalScrollBar()->value();
    // Unformatted text uses the palette's text colour; span formats override it.
    painter.setPen(palette().color(QPalette::Text));

    // Selected text in the highlight colours of the focused or unfocused view.
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    // Selection colours follow the active or inactive palette group chosen by focus.
    QTextCharFormat selected;
    selected.setBackground(palette().brush(group, QPalette::Highlight));
    selected.setForeground(palette().brush(group, QPalette::HighlightedText));
    QStyleOption option;
    option.initFrom(this);
    // Some styles highlight a selected line to the view's edge, as text edits do.
    if (style()->styleHint(QStyle::SH_RichText_FullWidthSelection, &option, this))
        selected.setProperty(QTextFormat::FullWidthSelection, true);
    const MapPosition from = std::min(caret_, anchor_);
    const MapPosition to = std::max(caret_, anchor_);

    // Outside hint mode only the visible rows are drawn: dy = 100, 18 px rows, 300 px high gives
    // rows 5 to 22, clamped to the rows there are. A hint draws all its rows.
    int first = 0;
    int last = row_count() - 1;
    if (!hint_) {
        first = std::clamp(static_cast<int>(std::floor(dy / row_height_)), 0, last);
        last = std::clamp(static_cast<int>(std::floor((dy + viewport()->height()) / row_height_)), first, last);
    }
    qreal top = hint_ ? 0 : row_top(first);
    // Remembered to see whether laying out the visible rows widened the content.
    const qreal width_before = content_width_;
    for (int row = first; row <= last; ++row) {
        QTextLayout* layout = layout_of(row);
        QList<QTextLayout::FormatRange> selections;
        // Inner rows get start -1 and end length + 1, so the range spans the whole row and one
        // past it for the line break.
        if (has_selection() && row >= from.row && row <= to.row) {
            // A row the selection runs past includes its line break, as a
            // text document's block includes its separator.
            const int start = row == from.row ? from.column : -1;
            const int end = row == to.row ? to.column : row_length(row) + 1;
            // Empty ranges are skipped.
            if (end > start) selections.append({start, end - start, selected});
        }
        // Drawn shifted by the scroll values; top grows by each row's line count so hint rows
        // stack.
        layout->draw(&painter, QPointF(-dx, top - dy), selections);
        top += layout->lineCount() * row_height_;
    }
    if (blink_.on() && shows_caret()) painter.fillRect(caret_rect(), caret_colour_);
    // Rows measured for the first time while painting may be wider than any measured before.
    if (content_width_ != width_before) update_scroll_bars();
}

// Wheel with Control is swallowed rather than passed on to scroll.
void MapView::wheelEvent(QWheelEvent* event) {
    // Control and the wheel zoom a text view; the maps' type is set in
    // pixels, which that zoom leaves as it is: the wheel does nothing then.
    if (event->modifiers() & Qt::ControlModifier) {
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

// Wrapped hint layouts depend on the width, so they are rebuilt on the next use.
void MapView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A hint wraps at the view's width.
    if (hint_) forget_layouts();
    update_scroll_bars();
}

// Nothing moves on scroll: the next paint reads the scroll bar values.
void MapView::scrollContentsBy(int, int) { viewport()->update(); }

// Copy and select all work even on empty text, before the empty check.
void MapView::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) return copy();
    if (event->matches(QKeySequence::SelectAll)) return select_all();
    // Empty text: other keys go to the scroll area.
    if (is_empty()) return QAbstractScrollArea::keyPressEvent(event);

    // Steps over a surrogate pair as one character: from column 5 with a pair at 3–4, it lands on
    // 3. At column 0 it goes to the end of the previous row.
    const auto step_left = [this](MapPosition p) {
        if (p.column > 0) {
            --p.column;
            if (p.column > 0 && char_at(p).isLowSurrogate()) --p.column;
        } else if (p.row > 0) {
            --p.row;
            p.column = row_length(p.row);
        }
        return p;
    };
    // At a row's end it goes to the start of the next row; at the end of the last row it stays
    // put.
    const auto step_right = [this](MapPosition p) {
        if (p.column < row_length(p.row)) {
            ++p.column;
            if (p.column < row_length(p.row) && char_at(p).isLowSurrogate()) ++p.column;
        } else if (p.row + 1 < row_count()) {
            ++p.row;
            p.column = 0;
        }
        return p;
    };
    // With before, looks at the character left of p; a column outside the row counts as a space,
    // so words stop at row edges.
    const auto at_space = [this](MapPosition p, bool before) {
        const int column = before ? p.column - 1 : p.column;
        return column < 0 || column >= row_length(p.row) || is_space(char_at({p.row, column}));
    };
    // Words as a text editor walks them: to the start of the next word, or
    // back to the start of this or the previous one.
    const auto word_right = [&](MapPosition p) {
        // At a row's end it crosses to the next row, like a single step right.
        if (p.column >= row_length(p.row)) return step_right(p);
        while (p.column < row_length(p.row) && !at_space(p, false)) ++p.column;
        while (p.column < row_length(p.row) && at_space(p, false)) ++p.column;
        return p;
    };
    const auto word_left = [&](MapPosition p) {
        if (p.column == 0) return step_left(p);
        while (p.column > 0 && at_space(p, true)) --p.column;
        while (p.column > 0 && !at_space(p, true)) --p.column;
        return p;
    };
    // Up or down by rows, the caret keeping its x.
    const auto vertical = [this](int rows) {
        // preferred_x_ is in content coordinates, the caret's viewport x plus the horizontal
        // scroll, so scrolling between presses keeps the column.
        if (preferred_x_ < 0) preferred_x_ = caret_rect().left() + horizontalScrollBar()->value();
        MapPosition p = caret_;
        p.row = std::clamp(p.row + rows, 0, row_count() - 1);
        const QTextLayout* layout = layout_of(p.row);
        // The column is taken from the target row's first line.
        p.column = layout->lineCount() > 0 ? layout->lineAt(0).xToCursor(preferred_x_) : 0;
        return p;
    };
    // Ordered ends of the selection, used when plain left or right collapses it.
    const MapPosition from = std::min(caret_, anchor_);
    const MapPosition to = std::max(caret_, anchor_);

    struct Move {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
    };
    const auto matches = [event](QKeySequence::StandardKey key) { return event->matches(key); };
    // Tries the plain and then the Shift binding of one standard key; target gets whether it is
    // selecting.
    const auto handle = [&](const Move& keys, auto&& target, bool keep_x = false) {
        if (matches(keys.move)) {
            move_caret(target(false), Extent::move, keep_x);
            return true;
        }
        if (matches(keys.select)) {
            move_caret(target(true), Extent::select, keep_x);
            return true;
        }
        return false;
    };
    const int page = rows_per_page();
    // The || chain stops at the first binding that matches.
    const bool handled =
        // Left or right without Shift ends a selection at its own end.
        handle({QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
               [&](bool select) { return !select && has_selection() ? from : step_left(caret_); }) ||
        handle({QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
               [&](bool select) { return !select && has_selection() ? to : step_right(caret_); }) ||
        handle({QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
               [&](bool) { return word_left(caret_); }) ||
        handle({QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
               [&](bool) { return word_right(caret_); }) ||
        handle({QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
               [&](bool) { return vertical(-1); }, true) ||
        handle({QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine}, [&](bool) { return vertical(1); },
               true) ||
        handle({QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
               [&](bool) { return vertical(-page); }, true) ||
        handle({QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage}, [&](bool) { return vertical(page); },
               true) ||
        handle({QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
               [&](bool) { return MapPosition{caret_.row, 0}; }) ||
        handle({QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
               [&](bool) { return MapPosition{caret_.row, row_length(caret_.row)}; }) ||
        handle({QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
               [&](bool) { return MapPosition{}; }) ||
        handle({QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
               [&](bool) { return end_position(); });
    if (handled) {
        event->accept();
        return;
    }
    // Keys not handled here go to the scroll area.
    QAbstractScrollArea::keyPressEvent(event);
}

// A plain press puts caret and anchor together; Shift keeps the anchor and extends to the press.
void MapView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
    const MapPosition at = position_at(event->position().toPoint());
    selecting_by_mouse_ = true;
    move_caret(at, event->modifiers() & Qt::ShiftModifier ? Extent::select : Extent::move);
}

void MapView::mouseMoveEvent(QMouseEvent* event) {
    // Dragging selects only after a left press inside the view started it.
    if (!selecting_by_mouse_ || !(event->buttons() & Qt::LeftButton)) return QAbstractScrollArea::mouseMoveEvent(event);
    move_caret(position_at(event->position().toPoint()), Extent::select);
}

void MapView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mouseReleaseEvent(event);
    selecting_by_mouse_ = false;
    // Where the system has one, a mouse selection is offered for pasting
    // with the middle button.
    QClipboard* clipboard = QApplication::clipboard();
    // On systems with a primary selection, as X11 has, a mouse selection fills it.
    if (has_selection() && clipboard->supportsSelection()) clipboard->setText(selected_text(), QClipboard::Selection);
}

// The run around the pointer of either all blanks or all non-blanks is selected.
void MapView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || is_empty()) return QAbstractScrollArea::mouseDoubleClickEvent(event);
    // The word under the pointer, or the run of blanks.
    const MapPosition at = position_at(event->position().toPoint());
    const QStringView row = this->row(at.row);
    // An empty row has nothing to select.
    if (row.isEmpty()) return;
    // A click past the row's end takes its last character: in "ab  cd" column 6 becomes 5,
    // selecting 4 to 6, "cd".
    const int column = std::min(at.column, static_cast<int>(row.size()) - 1);
    const bool blank = is_space(row[column]);
    int start = column;
    int end = column;
    while (start > 0 && is_space(row[start - 1]) == blank) --start;
    while (end < row.size() && is_space(row[end]) == blank) ++end;
    // The caret goes to the run's end, without scrolling.
    anchor_ = {at.row, start};
    caret_ = {at.row, end};
    selecting_by_mouse_ = false;
    preferred_x_ = -1;
    blink_.restart();
}

void MapView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    // Copy is greyed out without a selection; select all is greyed out on empty text.
    QAction* copy_action = menu.addAction(QStringLiteral("&Копировать"), this, &MapView::copy);
    copy_action->setObjectName(QStringLiteral("edit-copy"));
    copy_action->setShortcut(QKeySequence::Copy);
    copy_action->setEnabled(has_selection());
    menu.addSeparator();
    QAction* all_action = menu.addAction(QStringLiteral("Выделить всё"), this, &MapView::select_all);
    all_action->setObjectName(QStringLiteral("select-all"));
    all_action->setShortcut(QKeySequence::SelectAll);
    all_action->setEnabled(!is_empty());
    menu.exec(event->globalPos());
}

// Restarting the blink on focus makes the caret show at once.
void MapView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    blink_.restart();
}

void MapView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
}

void MapView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A new font changes the row height and every row's width, so all of it is measured again.
    if (event->type() == QEvent::FontChange) {
        measure_font();
        forget_layouts();
        content_width_ = 0;
        if (!hint_) measure_longest_rows();
        update_scroll_bars();
        viewport()->update();
    }
}

// Accepting the override makes these keys arrive as key presses in keyPressEvent instead of firing
// window actions bound to the same sequences.
bool MapView::event(QEvent* event) {
    // Copy and select all are the view's own keys, before any window shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

}  // namespace tarvelin::gui

/*
 * Paints verse marks under and over a text editor, and draws rhyme letters in a narrow strip to
 * its left. show_marks turns each verse line's column-based marks into four lists of document
 * positions: stresses, skipped beats, rhyme endings and margin letters. The lists are filled line
 * by line in the order the marks give, and items_between expects that order. The EditorDecoration
 * overrides and paint_margin keep only the items in the visible range and map each one to a glyph
 * box through the document layout, less the scroll offset. show_marks and clear switch the
 * editor's left margin, its decoration and the margin widget on and off together, guarded by
 * shown_; place_margin keeps the strip beside the viewport.
 */
#include "gui/verse_overlay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include "gui/theme.h"

namespace tarvelin::gui {

namespace {

// The items from first to last for a range-for; std::ranges::subrange does
// not compile with clang over this standard library.
template <class Iterator>
struct IteratorRange {
    Iterator first;
    Iterator last;
    [[nodiscard]] Iterator begin() const { return first; }
    [[nodiscard]] Iterator end() const { return last; }
};

// Deduces Iterator from its arguments, so callers can range-for over an iterator pair without
// naming the type.
template <class Iterator>
IteratorRange<Iterator> iterate(Iterator first, Iterator last) {
    return {first, last};
}

// The strip's width in pixels: the editor's left margin is set to it, the strip is placed this far
// left of the viewport, and margin letters are right-aligned against it.
constexpr int MARGIN_WIDTH_PX = 26;

// A character of the document where the editor shows it: its box on its
// visual line and the line's baseline, in viewport coordinates.
struct Glyph {
    QRectF box;
    qreal baseline = 0;
};

// Finds the block and visual line holding the position, then spans the x of the cursor before and
// after the character; min and abs keep the width positive when x2 is left of x1. Example: block
// top-left (4, 300), scroll (0, 120), line.y 20, x1 40 and x2 48 give a box at (44, 200) that is 8
// wide. Returns nullopt when the block has no layout or no valid line.
std::optional<Glyph> glyph_at(const QTextEdit* editor, int position) {
    QTextDocument* document = editor->document();
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid() || !block.layout()) return std::nullopt;
    const int in_block = position - block.position();
    const QTextLine line = block.layout()->lineForTextPosition(in_block);
    if (!line.isValid()) return std::nullopt;
    // blockBoundingRect is in document coordinates and painting is in viewport coordinates, so the
    // scroll values are subtracted.
    const QPointF scroll(editor->horizontalScrollBar()->value(), editor->verticalScrollBar()->value());
    const QPointF origin = document->documentLayout()->blockBoundingRect(block).topLeft() - scroll;
    const qreal x1 = line.cursorToX(in_block);
    const qreal x2 = line.cursorToX(in_block + 1);
    Glyph glyph;
    glyph.box = QRectF(origin.x() + std::min(x1, x2), origin.y() + line.y(), std::abs(x2 - x1), line.height());
    glyph.baseline = origin.y() + line.y() + line.ascent();
    return glyph;
}

// The top of a letter: capital letters reach the cap height, others the x-height.
qreal letter_top(const QTextEdit* editor, const Glyph& glyph, int position) {
    // Heights come from the document's default font, whatever format the character has.
    const QFontMetricsF metrics(editor->document()->defaultFont());
    const QChar c = editor->document()->characterAt(position);
    // Example: baseline 200 with a cap height of 10 puts an upper-case letter's top at 190.
    return glyph.baseline - (c.isUpper() ? metrics.capHeight() : metrics.xHeight());
}

// The document positions the viewport shows now, from its first character
// to its last; a long poem's marks outside them are not looked at.
std::pair<int, int> visible_positions(const QTextEdit* editor) {
    // Whole blocks are taken: the range runs from the start of the block at the top-left to the
    // end of the block at the bottom-right. Because length counts the block separator, the range
    // is half-open past the last shown character.
    const QRect area = editor->viewport()->rect();
    const int first = editor->cursorForPosition(area.topLeft()).block().position();
    const QTextBlock last = editor->cursorForPosition(area.bottomRight()).block();
    return {first, last.position() + last.length()};
}

// The items of a list sorted by position that lie in [from, to).
template <typename Item, typename Position>
std::pair<typename std::vector<Item>::const_iterator, typename std::vector<Item>::const_iterator> items_between(
    const std::vector<Item>& items, std::pair<int, int> range, Position position) {
    // Two binary searches; the second starts from the first result. Example: positions {3, 10, 25,
    // 40} and range [10, 30) yield the items at 10 and 25.
    const auto begin = std::partition_point(items.begin(), items.end(),
                                            [&](const Item& item) { return position(item) < range.first; });
    const auto end =
        std::partition_point(begin, items.end(), [&](const Item& item) { return position(item) < range.second; });
    return {begin, end};
}

}  // namespace

// The strip at the left of the text where the rhyme letters stand.
class VerseMargin : public QWidget {
public:
    // The strip passes mouse events through to what lies beneath it, and it stays hidden until
    // show_marks first shows it.
    VerseMargin(VerseOverlay* overlay, QWidget* parent) : QWidget(parent), overlay_(overlay) {
        setObjectName(QStringLiteral("verse_margin"));
        setFont(make_font(FONTS.ui_bold));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    // All drawing is done by the overlay, which holds the marks; VerseMargin is its friend.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        overlay_->paint_margin(painter);
    }

private:
    VerseOverlay* overlay_;
};

// The overlay and the strip are both children of the editor. The event filter lets the overlay see
// the editor's resizes.
VerseOverlay::VerseOverlay(PoemEditor* editor)
    : QObject(editor), editor_(editor), margin_(new VerseMargin(this, editor)) {
    setObjectName(QStringLiteral("verse_overlay"));
    editor_->installEventFilter(this);
    // The letters follow the text as it scrolls.
    connect(editor_->verticalScrollBar(), &QScrollBar::valueChanged, margin_, [this] { margin_->update(); });
}

// A child of the editor, it goes while the editor is being destroyed: the
// editor must not be touched then.
VerseOverlay::~VerseOverlay() = default;

// Groups cycle through the palette by modulo, so with N tints group N gets the same tint as group
// 0.
QColor VerseOverlay::rhyme_tint(int group) {
    return theme_colour(RHYME_TINTS[static_cast<std::size_t>(group) % RHYME_TINTS.size()]);
}

// A static empty list lets a reference be returned while no marks are held.
const std::vector<VerseLineMarks>& VerseOverlay::marks() const {
    static const std::vector<VerseLineMarks> none;
    return marks_ ? *marks_ : none;
}

// Rebuilds every list from scratch on each call. marks_ keeps the shared vector alive for marks().
void VerseOverlay::show_marks(std::shared_ptr<const std::vector<VerseLineMarks>> marks, const EditorText& text) {
    marks_ = std::move(marks);
    stresses_.clear();
    skipped_beats_.clear();
    endings_.clear();
    letters_.clear();
    std::vector<std::size_t> stressed_breaks;
    for (const VerseLineMarks& line : this->marks()) {
        // Maps a column of this verse line to a document position through the analysed text.
        const auto at = [&](std::size_t column) { return text.document_position(TextPosition{line.line_number, column}); };
        // Sorted columns looked up per stress: a search of the breaks for
        // each stress was quadratic on a long line.
        stressed_breaks.clear();
        // Only stress_on_weak breaks are collected, sorted so each stress needs one binary search.
        for (const BreakMark& b : line.breaks)
            if (b.kind == verse::BreakKind::stress_on_weak) stressed_breaks.push_back(b.column);
        std::sort(stressed_breaks.begin(), stressed_breaks.end());
        for (const StressMark& stress : line.stresses) {
            // A stress is an alert when a stress_on_weak break lies at its exact column.
            const bool alert = std::binary_search(stressed_breaks.begin(), stressed_breaks.end(), stress.column);
            stresses_.push_back({at(stress.column), stress.guessed, alert, stress.yo});
        }
        for (const BreakMark& metre_break : line.breaks)
            if (metre_break.kind == verse::BreakKind::missing_stress) skipped_beats_.push_back(at(metre_break.column));
        // An ending is tinted only when the line has a rhyme group and a non-empty span.
        if (line.rhyme_group && line.ending_end > line.ending_start)
            endings_.push_back({at(line.ending_start), at(line.ending_end), *line.rhyme_group});
        // The letter sits at column 0, the line's start; it keeps the line's group, which may be
        // absent, and is then drawn without a tint.
        if (line.rhyme)
            letters_.push_back({at(0), QString::fromUcs4(&*line.rhyme, 1).front(), line.rhyme_group});
    }
    // Only the first show switches on the margin and the decoration; later calls just refresh.
    if (!shown_) {
        shown_ = true;
        editor_->set_left_margin(MARGIN_WIDTH_PX);
        editor_->set_decoration(this);
        margin_->show();
    }
    // The strip is repositioned after set_left_margin, since the viewport's geometry may then have
    // moved.
    place_margin();
    editor_->viewport()->update();
    margin_->update();
}

// The lists are emptied even when nothing is shown; the editor is restored only when shown_ is
// set, so a repeated clear does nothing more.
void VerseOverlay::clear() {
    marks_.reset();
    stresses_.clear();
    skipped_beats_.clear();
    endings_.clear();
    letters_.clear();
    if (!shown_) return;
    shown_ = false;
    margin_->hide();
    editor_->set_decoration(nullptr);
    editor_->set_left_margin(0);
}

// Keeps the strip beside the viewport on every resize while shown, and never consumes the event.
bool VerseOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == editor_ && event->type() == QEvent::Resize && shown_) place_margin();
    return QObject::eventFilter(watched, event);
}

// Example: a viewport whose left edge is at 30 puts the strip at x 4, 26 wide, over the space
// set_left_margin reserved.
void VerseOverlay::place_margin() {
    const QRect viewport = editor_->viewport()->geometry();
    margin_->setGeometry(viewport.left() - MARGIN_WIDTH_PX, viewport.top(), MARGIN_WIDTH_PX, viewport.height());
}

// Endings are selected by their start position, so an ending that begins above the visible range
// is not painted.
void VerseOverlay::paint_under_text(QPainter& painter) {
    const auto [first, last] =
        items_between(endings_, visible_positions(editor_), [](const Ending& e) { return e.from; });
    for (const Ending& ending : iterate(first, last)) {
        const QColor tint = rhyme_tint(ending.group);
        // One box per visual line the ending spans.
        std::optional<QRectF> box;
        // Glyph boxes are merged while their tops are within half a pixel, that is, while they
        // stay on one visual line. When a wrapped ending moves to a new line, the finished box is
        // filled and a new one starts.
        for (int position = ending.from; position < ending.to; ++position) {
            const std::optional<Glyph> glyph = glyph_at(editor_, position);
            if (!glyph) continue;
            if (box && std::abs(box->top() - glyph->box.top()) < 0.5) {
                *box = box->united(glyph->box);
            } else {
                if (box) painter.fillRect(*box, tint);
                box = glyph->box;
            }
        }
        // Fills the box still open for the ending's last visual line.
        if (box) painter.fillRect(*box, tint);
    }
}

// Mark sizes scale with the x-height but have floors. Example: an x-height of 14 gives an accent
// height of 4.9 and a pen of 2.0.
void VerseOverlay::paint_over_text(QPainter& painter) {
    const QColor text_colour = theme_colour(THEME.text);
    const QColor muted = theme_colour(THEME.muted);
    const QColor alert = theme_colour(THEME.alert);
    const QFontMetricsF metrics(editor_->document()->defaultFont());
    const qreal accent_height = std::max<qreal>(3.0, metrics.xHeight() * 0.35);
    const qreal pen_width = std::max<qreal>(1.4, metrics.xHeight() / 7.0);

    const std::pair<int, int> visible = visible_positions(editor_);
    const auto [stress_begin, stress_end] =
        items_between(stresses_, visible, [](const Stress& s) { return s.position; });
    // The same visible stresses are walked twice: once for accents and once for underlines.
    const auto visible_stresses = iterate(stress_begin, stress_end);
    // Skipped beats are bare positions, so the projection is the identity.
    const auto [beat_begin, beat_end] = items_between(skipped_beats_, visible, [](int p) { return p; });

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (const Stress& stress : visible_stresses) {
        const std::optional<Glyph> glyph = glyph_at(editor_, stress.position);
        if (!glyph) continue;
        // Marks start 2 px above the letter's top.
        const qreal top = letter_top(editor_, *glyph, stress.position) - 2.0;
        const qreal centre = glyph->box.center().x();
        // Colour priority: alert, then guessed (muted), then plain text colour.
        painter.setPen(QPen(stress.alert ? alert : stress.guessed ? muted : text_colour, pen_width, Qt::SolidLine,
                            Qt::RoundCap));
        // Two filled dots at ±0.3 of the accent height; the brush is then reset so the beat
        // circles below stay outlines.
        if (stress.yo) {
            // The е is read ё: its dots say so, and ё needs no accent.
            const qreal dot = std::max<qreal>(1.2, pen_width * 0.9);
            painter.setBrush(painter.pen().color());
            for (const qreal dx : {-accent_height * 0.3, accent_height * 0.3})
                painter.drawEllipse(QPointF(centre + dx, top - accent_height * 0.35), dot, dot);
            painter.setBrush(Qt::NoBrush);
            continue;
        }
        // The acute is a stroke rising to the right, from a quarter of the accent height left of
        // the centre.
        painter.drawLine(QPointF(centre - accent_height * 0.25, top), QPointF(centre + accent_height * 0.55,
                                                                              top - accent_height));
    }
    painter.setPen(QPen(alert, pen_width));
    painter.setBrush(Qt::NoBrush);
    // An outlined circle is drawn above the letter where a beat was expected.
    for (const int position : iterate(beat_begin, beat_end)) {
        const std::optional<Glyph> glyph = glyph_at(editor_, position);
        if (!glyph) continue;
        // Example: an x-height of 14 gives a radius of 3.08; small fonts keep at least 2.5.
        const qreal radius = std::max<qreal>(2.5, metrics.xHeight() * 0.22);
        const qreal top = letter_top(editor_, *glyph, position) - 2.0;
        painter.drawEllipse(QPointF(glyph->box.center().x(), top - radius - 1.0), radius, radius);
    }
    // A stress on a weak place is also underlined, in full colour without
    // smoothing, so that the mark reads at any size.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The underline is a 2 px band starting 2 px below the baseline, one glyph wide.
    for (const Stress& stress : visible_stresses) {
        if (!stress.alert) continue;
        const std::optional<Glyph> glyph = glyph_at(editor_, stress.position);
        if (!glyph) continue;
        painter.fillRect(QRectF(glyph->box.left(), glyph->baseline + 2.0, glyph->box.width(), 2.0), alert);
    }
    // Undoes the pen, brush and render-hint changes for the painting that follows.
    painter.restore();
    // The letters beside the lines move with whatever moved the text.
    margin_->update();
}

// Each letter is drawn on the baseline of its line's first character. The cell's right edge sits 4
// px inside the strip. Example: a letter 8 wide gets a cell from x 8 to 22, with its text at x 11.
void VerseOverlay::paint_margin(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetricsF metrics(margin_->font());
    const auto [first, last] =
        items_between(letters_, visible_positions(editor_), [](const Letter& l) { return l.position; });
    for (const Letter& letter : iterate(first, last)) {
        // A line whose start has no layout gets no letter.
        const std::optional<Glyph> glyph = glyph_at(editor_, letter.position);
        if (!glyph) continue;
        const qreal width = metrics.horizontalAdvance(letter.letter);
        const QRectF cell(MARGIN_WIDTH_PX - width - 10.0, glyph->baseline - metrics.ascent() - 1.0, width + 6.0,
                          metrics.height() + 2.0);
        // A rounded tinted background is drawn only for lines that have a rhyme group.
        if (letter.group) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(rhyme_tint(*letter.group));
            painter.drawRoundedRect(cell, 3.0, 3.0);
        }
        painter.setPen(theme_colour(THEME.muted));
        painter.drawText(QPointF(cell.left() + 3.0, glyph->baseline), QString(letter.letter));
    }
}

}  // namespace tarvelin::gui

/*
 * Keeps named tags over a QTextEdit as QTextCursor selections, so their ranges shift with edits,
 * and shows them as extra selections. Additions first go to a per-tag pending list and are merged
 * into cursors on flush; removals flush and then subtract. refresh does all the drawing: it
 * flushes, works out which part of the document to draw, and hands the editor one selection list
 * in tag order. A batch depth defers refresh, scroll-bar signals redraw when the drawn part moves,
 * and paint_borders draws boxes from the cursors.
 */
#include "gui/highlight_layer.h"

#include <algorithm>
#include <limits>

#include <QAbstractTextDocumentLayout>
#include <QList>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace tarvelin::gui {

namespace {

// Drops empty or reversed ranges, sorts, then merges overlapping and touching ones:
// (5,8),(0,3),(3,4),(7,10) sorts to (0,3),(3,4),(5,8),(7,10) and merges to (0,4),(5,10).
std::vector<DocumentRange> normalized(std::vector<DocumentRange> ranges) {
    ranges.erase(std::remove_if(ranges.begin(), ranges.end(), [](const DocumentRange& r) { return r.first >= r.second; }),
                 ranges.end());
    std::sort(ranges.begin(), ranges.end());
    std::vector<DocumentRange> merged;
    for (const DocumentRange& r : ranges) {
        if (!merged.empty() && r.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    return merged;
}

// Cuts [from, to) out of each range: (2,10) without [4,6) leaves (2,4) and (6,10), while a range
// that only touches the cut is kept whole.
std::vector<DocumentRange> without(const std::vector<DocumentRange>& ranges, int from, int to) {
    std::vector<DocumentRange> kept;
    for (const DocumentRange& r : ranges) {
        if (r.second <= from || r.first >= to) {
            kept.push_back(r);
            continue;
        }
        if (r.first < from) kept.emplace_back(r.first, from);
        if (r.second > to) kept.emplace_back(to, r.second);
    }
    return kept;
}

}  // namespace

namespace {

// Up to this many marks, all of them are extra selections whatever is shown.
constexpr std::size_t ALL_MARKS_DRAWN_UP_TO = 1000;

}  // namespace

HighlightLayer::HighlightLayer(QTextEdit* editor) : editor_(editor) {
    // Many marks: the part drawn follows what is shown.
    const auto follow = [this] {
        // Inside a batch end_batch will refresh anyway, and drawn_.second is negative until the
        // first refresh; otherwise it redraws only when the part changes, so scrolling within one
        // 64-block step costs just the calculation.
        if (batch_depth_ > 0 || drawn_.second < 0) return;
        std::size_t count = 0;
        for (const Tag& tag : tags_) count += tag.ranges.size();
        const DocumentRange wanted = drawn_part(count);
        if (wanted != drawn_) refresh();
    };
    // The range changes with a resize or a change in text length, the value with each scroll.
    QObject::connect(editor_->verticalScrollBar(), &QScrollBar::valueChanged, editor_, follow);
    QObject::connect(editor_->verticalScrollBar(), &QScrollBar::rangeChanged, editor_, follow);
}

DocumentRange HighlightLayer::drawn_part(std::size_t mark_count) const {
    // With few marks the whole document is drawn, so no scroll ever changes the part.
    if (mark_count <= ALL_MARKS_DRAWN_UP_TO) return {0, std::numeric_limits<int>::max()};
    const QWidget* viewport = editor_->viewport();
    const int height = std::max(viewport->height(), 1);
    // Whole blocks, so that a small scroll keeps the same part.
    const QTextBlock first = editor_->cursorForPosition(QPoint(0, -height)).block();
    const QTextBlock last = editor_->cursorForPosition(QPoint(viewport->width(), 2 * height)).block();
    const int step = 64;  // blocks: the part moves in steps, not with every line
    // Rounds outward to multiples of step: a first block 130 and last block 200 give blocks 128 to
    // 256. If 256 is past the last block, the end becomes unbounded.
    int first_number = std::max(0, first.blockNumber() / step * step);
    int last_number = (last.blockNumber() / step + 1) * step;
    const QTextDocument* document = editor_->document();
    const QTextBlock from = document->findBlockByNumber(first_number);
    const QTextBlock to = document->findBlockByNumber(std::min(last_number, document->blockCount() - 1));
    return {from.isValid() ? from.position() : 0,
            to.isValid() && last_number < document->blockCount() ? to.position() + to.length()
                                                                 : std::numeric_limits<int>::max()};
}

HighlightLayer::Tag* HighlightLayer::find(const QString& name) {
    for (Tag& tag : tags_)
        if (tag.name == name) return &tag;
    return nullptr;
}

const HighlightLayer::Tag* HighlightLayer::find(const QString& name) const {
    for (const Tag& tag : tags_)
        if (tag.name == name) return &tag;
    return nullptr;
}

// An existing tag keeps its place in the order; refresh applies the new look at once.
void HighlightLayer::configure_tag(const QString& name, const TagLook& look) {
    if (Tag* tag = find(name))
        tag->look = look;
    else
        tags_.push_back(Tag{name, look, {}, {}});
    refresh();
}

QStringList HighlightLayer::tag_names() const {
    QStringList names;
    for (const Tag& tag : tags_) names << tag.name;
    return names;
}

// The cursors give their present positions after any edits; normalising merges those that edits
// made overlap or collapsed.
std::vector<DocumentRange> HighlightLayer::current_ranges(const Tag& tag) {
    std::vector<DocumentRange> ranges;
    for (const QTextCursor& cursor : tag.ranges) ranges.emplace_back(cursor.selectionStart(), cursor.selectionEnd());
    return normalized(std::move(ranges));
}

void HighlightLayer::store_ranges(Tag& tag, std::vector<DocumentRange> ranges) {
    tag.ranges.clear();
    QTextDocument* document = editor_->document();
    // characterCount includes the document's final paragraph separator, so for "abc" it is 4, last
    // is 3, and a range (2,9) is stored as (2,3); ranges emptied by clamping are dropped.
    const int last = std::max(0, document->characterCount() - 1);
    for (const DocumentRange& r : normalized(std::move(ranges))) {
        const int from = std::clamp(r.first, 0, last);
        const int to = std::clamp(r.second, 0, last);
        if (from >= to) continue;
        QTextCursor cursor(document);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        tag.ranges.push_back(cursor);
    }
}

void HighlightLayer::add_tag(const QString& name, int from, int to) {
    Tag* tag = find(name);
    // Unknown tags and empty ranges are ignored; merging waits for flush, so many additions in a
    // batch cost one sort.
    if (!tag || from >= to) return;
    tag->pending.emplace_back(from, to);
    if (batch_depth_ == 0) refresh();
}

void HighlightLayer::remove_tag(const QString& name, int from, int to) {
    Tag* tag = find(name);
    if (!tag || from >= to) return;
    // Flushing first lets the removal also take characters that are still only pending.
    flush_pending();
    store_ranges(*tag, without(current_ranges(*tag), from, to));
    if (batch_depth_ == 0) refresh();
}

void HighlightLayer::remove_tag_everywhere(const QString& name) {
    Tag* tag = find(name);
    // Returns early so clearing an empty tag causes no redraw.
    if (!tag || (tag->ranges.empty() && tag->pending.empty())) return;
    tag->ranges.clear();
    tag->pending.clear();
    if (batch_depth_ == 0) refresh();
}

std::vector<DocumentRange> HighlightLayer::tag_ranges(const QString& name) const {
    const Tag* tag = find(name);
    if (!tag) return {};
    std::vector<DocumentRange> ranges = current_ranges(*tag);
    // Being const, it merges pending ranges into the answer without flushing them.
    ranges.insert(ranges.end(), tag->pending.begin(), tag->pending.end());
    return normalized(std::move(ranges));
}

void HighlightLayer::begin_batch() { ++batch_depth_; }

void HighlightLayer::end_batch() {
    // Only the outermost end redraws; an unmatched end does not push the depth below zero.
    if (batch_depth_ > 0 && --batch_depth_ == 0) refresh();
}

void HighlightLayer::flush_pending() {
    for (Tag& tag : tags_) {
        if (tag.pending.empty()) continue;
        std::vector<DocumentRange> ranges = current_ranges(tag);
        ranges.insert(ranges.end(), tag.pending.begin(), tag.pending.end());
        tag.pending.clear();
        store_ranges(tag, std::move(ranges));
    }
}

void HighlightLayer::refresh() {
    flush_pending();
    // Extra selections are painted in list order, later over earlier: the
    // order of the tags is the order of the list.
    std::size_t count = 0;
    for (const Tag& tag : tags_) count += tag.ranges.size();
    drawn_ = drawn_part(count);
    QList<QTextEdit::ExtraSelection> selections;
    for (const Tag& tag : tags_) {
        QTextCharFormat format;
        format.setBackground(tag.look.background);
        if (tag.look.underline) format.setFontUnderline(true);
        for (const QTextCursor& cursor : tag.ranges) {
            if (!cursor.hasSelection()) continue;
            // Selections lying wholly outside the drawn part are left out; those crossing its edge
            // are kept whole.
            if (cursor.selectionEnd() <= drawn_.first || cursor.selectionStart() >= drawn_.second) continue;
            selections.append(QTextEdit::ExtraSelection{cursor, format});
        }
    }
    editor_->setExtraSelections(selections);
    editor_->viewport()->update();
}

void HighlightLayer::paint_borders(QPainter& painter) const {
    QTextDocument* document = editor_->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    // Block rectangles are in document coordinates; subtracting the scroll values turns them into
    // viewport coordinates.
    const QPointF scroll(editor_->horizontalScrollBar()->value(), editor_->verticalScrollBar()->value());
    for (const Tag& tag : tags_) {
        if (!tag.look.border) continue;
        painter.setPen(QPen(tag.look.border_colour, 1));
        painter.setBrush(Qt::NoBrush);
        for (const DocumentRange& range : current_ranges(tag)) {
            for (QTextBlock block = document->findBlock(range.first); block.isValid() && block.position() < range.second;
                 block = block.next()) {
                const QTextLayout* text_layout = block.layout();
                if (!text_layout) continue;
                const QPointF origin = layout->blockBoundingRect(block).topLeft() - scroll;
                // One box per laid-out line, so a mark that wraps gets a box on every line it
                // covers.
                for (int i = 0; i < text_layout->lineCount(); ++i) {
                    const QTextLine line = text_layout->lineAt(i);
                    const int line_from = block.position() + line.textStart();
                    const int line_to = line_from + line.textLength();
                    const int from = std::max(range.first, line_from);
                    const int to = std::min(range.second, line_to);
                    if (from >= to) continue;
                    // The x positions are relative to the block, and min with abs keeps the box
                    // right when x2 lies left of x1.
                    const qreal x1 = line.cursorToX(from - block.position());
                    const qreal x2 = line.cursorToX(to - block.position());
                    const QRectF box(origin.x() + std::min(x1, x2), origin.y() + line.y(), std::abs(x2 - x1),
                                     line.height());
                    // The half-pixel inset centres the 1 px pen on pixels inside the box.
                    painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
                }
            }
        }
    }
}

}  // namespace tarvelin::gui

// Named tags over an editor, drawn as extra selections. A tag is a set of
// characters with a look; tags are drawn in the order they were configured,
// later ones above earlier ones. Nothing is written into the document, so the
// marks touch neither the undo history nor the modified flag. Of many marks
// (a long text) only those in and around the visible part are handed to the
// editor, again after each scroll or resize: Qt works out the screen area of
// every extra selection it is given.
#pragma once

#include <utility>
#include <vector>

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTextCursor>

class QPainter;
class QTextEdit;

namespace tarvelin::gui {

struct TagLook {
    QColor background;
    bool underline = false;
    // A 1 px solid border around the marked text (drawn by paint_borders).
    bool border = false;
    QColor border_colour = Qt::black;
};

// A range of document positions [from, to).
using DocumentRange = std::pair<int, int>;

class HighlightLayer {
public:
    explicit HighlightLayer(QTextEdit* editor);

    // Adds a tag at the end of the order, or gives an existing tag a new look
    // in its place.
    void configure_tag(const QString& name, const TagLook& look);
    [[nodiscard]] QStringList tag_names() const;

    // Marks or unmarks the characters in [from, to) of the document. Removing
    // takes exactly those characters out of the tag, wherever they came from.
    void add_tag(const QString& name, int from, int to);
    void remove_tag(const QString& name, int from, int to);
    void remove_tag_everywhere(const QString& name);

    // The tag's characters as sorted, disjoint, non-adjacent ranges. The ranges
    // follow edits of the text, like the characters they cover.
    [[nodiscard]] std::vector<DocumentRange> tag_ranges(const QString& name) const;

    // Marks added between begin_batch() and end_batch() are merged and drawn
    // once at the end: re-marking a long poem adds thousands of ranges.
    void begin_batch();
    void end_batch();

    // Draws the borders of tags that have one; the editor calls this on its
    // viewport after painting the text.
    void paint_borders(QPainter& painter) const;

private:
    struct Tag {
        QString name;
        TagLook look;
        std::vector<QTextCursor> ranges;
        std::vector<DocumentRange> pending;  // added during a batch
    };

    Tag* find(const QString& name);
    [[nodiscard]] const Tag* find(const QString& name) const;
    [[nodiscard]] static std::vector<DocumentRange> current_ranges(const Tag& tag);
    void store_ranges(Tag& tag, std::vector<DocumentRange> ranges);
    void flush_pending();
    void refresh();
    // The document positions worth drawing: everything while the marks are
    // few, otherwise the visible part with a screen above and below.
    [[nodiscard]] DocumentRange drawn_part(std::size_t mark_count) const;

    QTextEdit* editor_;
    // The part of the document the extra selections were made for.
    DocumentRange drawn_{0, -1};
    int batch_depth_ = 0;
    std::vector<Tag> tags_;
};

// Marks changed between construction and destruction are drawn once.
class MarkBatch {
public:
    explicit MarkBatch(HighlightLayer& layer) : layer_(layer) { layer_.begin_batch(); }
    ~MarkBatch() { layer_.end_batch(); }
    MarkBatch(const MarkBatch&) = delete;
    MarkBatch& operator=(const MarkBatch&) = delete;

private:
    HighlightLayer& layer_;
};

}  // namespace tarvelin::gui

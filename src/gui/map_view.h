// A read-only view of a report's rows, one text line each, for maps that grow
// with the poem: a 20,000-line text has 20,000 rows. The rows are kept as one
// plain string with a few emphasised runs; only the rows in sight are laid
// out and painted, so filling the view costs no text layout at all.
//
// It looks and answers like the window's other report views: the same frame,
// padding, colours and caret from the style sheet, rows never wrapped,
// selection by mouse and keyboard, copy and select all, the context menu.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QAbstractScrollArea>
#include <QColor>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>

#include "gui/caret_blink.h"

class QTextLayout;

namespace tarvelin::gui {

// How an emphasised run looks: a colour, bold or not.
struct MapLook {
    QColor colour;
    bool bold = false;
};

// An emphasised run of a row: characters [start, start + length) in looks[look].
struct MapSpan {
    int row = 0;
    int start = 0;
    int length = 0;
    int look = 0;
};

// A place between two characters: a row and a column (a UTF-16 index in it).
struct MapPosition {
    int row = 0;
    int column = 0;
    friend bool operator==(const MapPosition&, const MapPosition&) = default;
    friend auto operator<=>(const MapPosition&, const MapPosition&) = default;
};

class MapView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent = nullptr);
    ~MapView() override;

    // The looks that spans name by index.
    void set_looks(std::vector<MapLook> looks);
    // The rows, separated by line feeds, and their emphasised runs (sorted by
    // row, then start), shown from the first row with the caret at its start
    // and nothing selected. Held as one string: a long map is one allocation.
    void set_text(QString text, std::vector<MapSpan> spans = {});
    // A sentence to the reader in place of the rows: wrapped at the view's
    // width, so that it is read whole without scrolling sideways.
    void show_hint(const QString& text);
    // No rows at all.
    void clear();

    [[nodiscard]] int row_count() const { return static_cast<int>(starts_.size()); }
    [[nodiscard]] QStringView row(int index) const {
        return QStringView(text_).mid(starts_[static_cast<std::size_t>(index)], row_length(index));
    }
    [[nodiscard]] const std::vector<MapSpan>& spans() const { return spans_; }
    [[nodiscard]] const std::vector<MapLook>& looks() const { return looks_; }
    // The rows joined by line feeds: the text the view shows.
    [[nodiscard]] const QString& text() const { return text_; }
    [[nodiscard]] bool is_empty() const { return starts_.empty(); }
    [[nodiscard]] bool shows_hint() const { return hint_; }

    [[nodiscard]] MapPosition caret() const { return caret_; }
    [[nodiscard]] bool has_selection() const { return caret_ != anchor_; }
    // The selected characters, rows ending in line feeds.
    [[nodiscard]] QString selected_text() const;
    void select_all();
    // Selects from anchor to caret and scrolls the caret into sight.
    void set_selection(MapPosition anchor, MapPosition caret);
    // Puts the selection on the clipboard; nothing when nothing is selected.
    void copy() const;

    void set_caret_colour(const QColor& colour);
    // The widest row measured so far, in pixels: the horizontal scroll range
    // is this less the viewport's width.
    [[nodiscard]] int content_width() const { return qRound(content_width_); }
    // The height of one row in pixels, as the view's font sets it.
    [[nodiscard]] qreal row_height() const { return row_height_; }
    // The place under a viewport point, as a mouse press would find it.
    [[nodiscard]] MapPosition position_at(const QPoint& viewport_point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    enum class Extent { move, select };

    void reset_view();
    void measure_font();
    void measure_longest_rows();
    void update_scroll_bars();
    // The row's layout, made when first asked for and kept while it is in
    // sight; widens the scroll range when the row is wider than any before.
    QTextLayout* layout_of(int row) const;
    void forget_layouts() const;
    [[nodiscard]] qreal row_top(int row) const;
    [[nodiscard]] qreal content_height() const;
    [[nodiscard]] int row_length(int row) const {
        const auto next = static_cast<std::size_t>(row) + 1;
        const int end = next < starts_.size() ? starts_[next] - 1 : static_cast<int>(text_.size());
        return end - starts_[static_cast<std::size_t>(row)];
    }
    [[nodiscard]] QChar char_at(MapPosition p) const { return text_[starts_[static_cast<std::size_t>(p.row)] + p.column]; }
    [[nodiscard]] int offset_of(MapPosition p) const { return starts_[static_cast<std::size_t>(p.row)] + p.column; }
    [[nodiscard]] MapPosition end_position() const;
    [[nodiscard]] QRectF caret_rect() const;
    [[nodiscard]] bool shows_caret() const;
    [[nodiscard]] int rows_per_page() const;
    void move_caret(MapPosition to, Extent extent, bool keep_x = false);
    void ensure_caret_visible();

    QString text_;
    // Where each row starts in text_.
    std::vector<int> starts_;
    std::vector<MapSpan> spans_;
    std::vector<MapLook> looks_;
    std::vector<QTextCharFormat> look_formats_;
    bool hint_ = false;

    MapPosition caret_;
    MapPosition anchor_;
    // The caret's x kept across Up and Down, as in a text editor.
    qreal preferred_x_ = -1;
    bool selecting_by_mouse_ = false;

    qreal row_height_ = 1;
    mutable qreal content_width_ = 0;
    mutable std::unordered_map<int, std::unique_ptr<QTextLayout>> layouts_;

    CaretBlink blink_;
    QColor caret_colour_;
};

}  // namespace tarvelin::gui

// The window's multi-line text views: a common base that draws the insertion
// cursor in the theme's accent colour and can ask for a height in text lines,
// and the poem editor with its highlight layer.
#pragma once

#include <optional>

#include <QColor>
#include <QPoint>
#include <QTextEdit>

#include "gui/caret_blink.h"
#include "gui/highlight_layer.h"

namespace tarvelin::gui {

class TextView : public QTextEdit {
    Q_OBJECT
public:
    explicit TextView(QWidget* parent = nullptr);

    void set_caret_colour(const QColor& colour);
    // The natural height in lines of the view's font; absent keeps Qt's default.
    void set_preferred_lines(std::optional<int> lines);
    [[nodiscard]] std::optional<int> preferred_lines() const { return preferred_lines_; }
    // Rows are never wrapped: a row longer than the view scrolls sideways.
    // With a count, the view is never narrower than that many characters of
    // its font, so that rows of that length show whole.
    void set_unwrapped(std::optional<int> fewest_columns = std::nullopt);
    // A sentence to the reader in place of an unwrapped view's rows: wrapped
    // at the view's width, so that it is read whole without scrolling.
    void show_hint(const QString& text);
    // The view's own rows again, unwrapped as set.
    void show_rows(const QString& text);
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Drawn on the viewport before the text.
    virtual void paint_underlay(QPaintEvent* event);
    // Drawn on the viewport after the text, before the insertion cursor.
    virtual void paint_overlay(QPainter& painter);

private:
    [[nodiscard]] bool shows_caret() const;
    [[nodiscard]] QRect caret_rect() const;

    CaretBlink blink_;
    QColor caret_colour_;
    std::optional<int> preferred_lines_;
    std::optional<int> fewest_columns_;
    bool unwrapped_ = false;
};

// Something drawn over the editor's text for a while, never written into the
// document: under the text, over it, and in a margin it asks for.
class EditorDecoration {
public:
    virtual ~EditorDecoration() = default;
    virtual void paint_under_text(QPainter& painter) = 0;
    virtual void paint_over_text(QPainter& painter) = 0;
};

class PoemEditor : public TextView {
    Q_OBJECT
public:
    explicit PoemEditor(QWidget* parent = nullptr);

    [[nodiscard]] HighlightLayer& highlight_layer() { return layer_; }
    [[nodiscard]] const HighlightLayer& highlight_layer() const { return layer_; }

    // One decoration at a time, or none; the editor does not own it.
    void set_decoration(EditorDecoration* decoration);
    // Room at the left of the text for a margin the decoration draws in.
    void set_left_margin(int pixels);

Q_SIGNALS:
    // The first mouse button went down at this viewport point; raised before
    // the editor places its cursor, which it then does as always.
    void first_button_pressed(QPoint viewport_point, Qt::KeyboardModifiers modifiers);
    // A local file was dropped on the editor; the editor inserts nothing.
    void file_dropped(const QString& path);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paint_underlay(QPaintEvent* event) override;
    void paint_overlay(QPainter& painter) override;

private:
    HighlightLayer layer_;
    EditorDecoration* decoration_ = nullptr;
};

}  // namespace tarvelin::gui

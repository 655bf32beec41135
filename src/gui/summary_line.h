// A one-line summary above a table: never wrapped, so that the table keeps
// its rows; in a narrow pane whole words give way at its end to «…», and the
// tooltip holds the whole line. Messages (sentences to the reader) wrap.
#pragma once

#include <QLabel>

namespace tarvelin::gui {

class SummaryLine : public QLabel {
    Q_OBJECT
public:
    explicit SummaryLine(QWidget* parent = nullptr);

    // A summary: one line, shortened at word boundaries where it must be.
    void show_summary(const QString& text);
    // A sentence: wrapped at the label's width.
    void show_message(const QString& text);

    [[nodiscard]] QSize minimumSizeHint() const override;
    // The text as painted: the whole text, or its shortened form.
    [[nodiscard]] QString shown_text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void update_tooltip();
    bool summary_ = false;
};

}  // namespace tarvelin::gui

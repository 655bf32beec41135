// The tab «Метр»: the poem's metre and rhymes in one line, a table of its
// verse lines, the breaks of the selected line with the author's decisions on
// them, and «Копировать с ударениями». Told what to show by the window; what
// the author asks for leaves as signals.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include <QFrame>
#include <QString>
#include <QStringList>

#include "report/verse_view.h"
#include "text/lines.h"

class QComboBox;
class QLabel;
class QPushButton;
class QShortcut;

namespace tarvelin::gui {

class SummaryLine;

class ReportTable;

class VersePanel : public QFrame {
    Q_OBJECT
public:
    explicit VersePanel(QWidget* parent = nullptr);

    // The analysis of the last check with the author's decisions. The row
    // selected before stays selected when the same line is still there. The
    // table makes a row's texts when it is drawn, from the analysis it keeps.
    void show_analysis(std::shared_ptr<const verse::VerseAnalysis> analysis, const BreakDecisions& decisions);
    // No analysis to show: the reason, in place of the summary line.
    void show_message(const QString& text);

    // Selects the row of analysis.lines[index], as a click on it would.
    void select_line(std::size_t index);
    // The index into analysis.lines of the selected row.
    [[nodiscard]] std::optional<std::size_t> selected_line() const;

Q_SIGNALS:
    // A row was chosen: its index into analysis.lines.
    void lineSelected(int line_index);
    // A decision on a break: the line's index, the break's index in its scan,
    // and the decision (authorial_device, ignored, accepted_problem).
    void breakDecisionRequested(int line_index, int break_index, tarvelin::Decision decision);
    // «Копировать с ударениями», by its button or Ctrl+Alt+C on this tab.
    void copyWithStressesRequested();
    // The author's own stress on the vowel at the editor's cursor (Ctrl+Alt+U),
    // and its removal for the word at the cursor (Ctrl+Alt+Shift+U).
    void stressAtCursorRequested();
    void removeStressRequested();

private:
    void on_row_selected();
    void fill_breaks(std::optional<std::size_t> line_index);
    [[nodiscard]] std::size_t line_count() const { return analysis_ ? analysis_->lines.size() : 0; }
    void request_decision(Decision decision);

    SummaryLine* summary_ = nullptr;
    ReportTable* table_ = nullptr;
    QComboBox* break_box_ = nullptr;
    std::vector<QPushButton*> decision_buttons_;
    QPushButton* copy_button_ = nullptr;
    QPushButton* stress_button_ = nullptr;
    QPushButton* remove_stress_button_ = nullptr;
    std::shared_ptr<const verse::VerseAnalysis> analysis_;
    BreakDecisions decisions_;
    // Per verse line, its place in its stanza.
    std::vector<int> places_;
    // The line whose breaks the chooser lists.
    std::optional<std::size_t> breaks_line_;
};

}  // namespace tarvelin::gui

// The tab "Сводка": the metrics, the distribution of the remarks, the table of
// remark types and the lines that need the most attention.
#pragma once

#include <QFrame>

#include "analysis/records.h"

namespace tarvelin::gui {

class ReportTable;
class TextView;

class SummaryPanel : public QFrame {
    Q_OBJECT
public:
    explicit SummaryPanel(QWidget* parent = nullptr);

    void show_result(const AnalysisResult& result);
    // Back to the state before any check: a hint and empty tables.
    void clear();

    [[nodiscard]] TextView* metrics_view() const { return metrics_; }
    [[nodiscard]] TextView* bars_view() const { return bars_; }
    [[nodiscard]] ReportTable* category_table() const { return categories_; }
    [[nodiscard]] ReportTable* top_lines_table() const { return top_lines_; }

Q_SIGNALS:
    // A row of the main lines was chosen; its line, from 1.
    void lineSelected(int line_number);

private:
    void report_selected_line();

    TextView* metrics_ = nullptr;
    TextView* bars_ = nullptr;
    ReportTable* categories_ = nullptr;
    ReportTable* top_lines_ = nullptr;
};

}  // namespace tarvelin::gui

/*
 * Builds the "Сводка" tab from two monospace text views above two tables, and fills them from one
 * analysis result. The constructor ends in clear, so the tab starts with a hint and empty tables.
 * show_result rebuilds every part from the result and the visual summary built from it, and clear
 * empties every part again. A row chosen in the table of main lines reaches the window as
 * lineSelected, after its key has been read as a line number.
 */
#include "gui/summary_panel.h"

#include <vector>

#include "gui/layout_helpers.h"
#include "gui/messages.h"
#include "gui/qt_text.h"
#include "gui/report_table.h"
#include "gui/text_views.h"
#include "report/summary_view.h"

namespace tarvelin::gui {

namespace {

constexpr int SUMMARY_VIEW_LINES = 10;
constexpr int SUMMARY_TABLE_ROWS = 7;
// The longest rows of the two charts: a metric's value starts in column 18,
// a category's count in column 33.
constexpr int METRICS_COLUMNS = 24;
constexpr int DISTRIBUTION_COLUMNS = 36;

// Only the "Строки" column stretches; the widest entries keep the type names and counts of up to
// four digits whole in a narrow tab.
const std::vector<TableColumn> CATEGORY_COLUMNS{
    {"type", "Тип", 110, false, "орфография"}, {"total", "Всего", 60, false, "9999"},
    {"strong", "Сильные", 70, false, "9999"},   {"medium", "Средние", 70, false, "9999"},
    {"weak", "Слабые", 70, false, "9999"},      {"lines", "Строки", 140, true},
};
// The reasons column alone stretches, so line numbers and indexes keep their designed widths.
const std::vector<TableColumn> TOP_LINE_COLUMNS{
    {"line", "Строка", 70, false, "9999"},
    {"index", "Индекс", 70, false, "99"},
    {"reasons", "Причины", 260, true},
};

}  // namespace

SummaryPanel::SummaryPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    QVBoxLayout* tab_layout = column_layout(this, QMargins(10, 10, 10, 10));

    // Upper row at its natural height: the metrics and the distribution.
    QFrame* upper = make_frame(this);
    // Maximum keeps the upper row at its natural height, so the extra height of the tab goes to
    // the lower frame, which is added with stretch 1.
    upper->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    QHBoxLayout* upper_layout = row_layout(upper);
    QFrame* metrics_half = make_frame(upper);
    add_caption(column_layout(metrics_half, QMargins(0, 0, 8, 0)), metrics_half, QStringLiteral("Метрики"));
    metrics_ = add_report_view(metrics_half, SUMMARY_VIEW_LINES, FONTS.mono);
    metrics_->setObjectName(QStringLiteral("summary_metrics"));
    metrics_->set_unwrapped(METRICS_COLUMNS);
    QFrame* bars_half = make_frame(upper);
    add_caption(column_layout(bars_half, QMargins(8, 0, 0, 0)), bars_half, QStringLiteral("Распределение"));
    bars_ = add_report_view(bars_half, SUMMARY_VIEW_LINES, FONTS.mono);
    bars_->setObjectName(QStringLiteral("summary_bars"));
    bars_->set_unwrapped(DISTRIBUTION_COLUMNS);
    // Equal stretch factors give the metrics and the distribution half of the row each.
    upper_layout->addWidget(metrics_half, 1);
    upper_layout->addWidget(bars_half, 1);
    tab_layout->addWidget(upper);
    tab_layout->addSpacing(10);

    // Below, taking the rest: the two tables, one over the other, so that
    // each has the tab's width for its columns.
    QFrame* lower = make_frame(this);
    QVBoxLayout* lower_layout = column_layout(lower);
    QFrame* category_half = make_frame(lower);
    categories_ = add_captioned_table(column_layout(category_half, QMargins(0, 0, 0, 8)), category_half,
                                      QStringLiteral("Типы замечаний"), CATEGORY_COLUMNS, SUMMARY_TABLE_ROWS,
                                      "category_table");
    QFrame* top_half = make_frame(lower);
    top_lines_ = add_captioned_table(column_layout(top_half, QMargins(0, 8, 0, 0)), top_half,
                                     QStringLiteral("Главные строки"), TOP_LINE_COLUMNS, SUMMARY_TABLE_ROWS,
                                     "top_lines_table");
    // Equal stretch gives both tables the same share of the height left below the charts.
    lower_layout->addWidget(category_half, 1);
    lower_layout->addWidget(top_half, 1);
    tab_layout->addWidget(lower, 1);

    // Queued: a selection made by the program reaches the window after the
    // handler that made it has returned, as the user's own does.
    connect(top_lines_, &ReportTable::itemSelectionChanged, this, &SummaryPanel::report_selected_line,
            Qt::QueuedConnection);

    clear();
}

void SummaryPanel::show_result(const AnalysisResult& result) {
    const VisualSummary summary = build_visual_summary(result);
    metrics_->show_rows(to_qstring(format_metrics_block(result, summary)));
    bars_->setPlainText(to_qstring(format_distribution_bars(summary)));

    std::vector<TableRow> category_rows;
    // Category rows carry no key, so they are filled without keys; selecting one reports nothing.
    for (const CategoryTableRow& row : category_table_rows(summary))
        category_rows.push_back({{}, to_qstrings(cells(row))});
    fill_table(categories_, std::move(category_rows));

    std::vector<TableRow> top_rows;
    for (const TopLineRow& row : top_line_rows(result, summary))
        top_rows.push_back({to_qstring(row.key), to_qstrings(cells(row))});
    // Each main-line row keeps its key, which report_selected_line later reads back to find its
    // line.
    fill_table(top_lines_, std::move(top_rows), true);
}

void SummaryPanel::clear() {
    // The metrics view shows the hint in place of numbers; the chart is emptied and both tables
    // lose all their rows.
    metrics_->show_hint(PRESS_CHECK_FIRST);
    bars_->setPlainText(QString());
    fill_table(categories_, {});
    fill_table(top_lines_, {});
}

void SummaryPanel::report_selected_line() {
    // Only the topmost selected row is reported; -1, with nothing selected, ends here.
    const int row = topmost_selected_row(top_lines_);
    if (row < 0) return;
    // Keys are "line:NUMBER"; anything else names no line.
    const QString key = row_key(top_lines_, row);
    // A row without a key gives an empty text, which has no colon and so names no line.
    const qsizetype colon = key.indexOf(QLatin1Char(':'));
    if (colon < 0) return;
    bool is_number = false;
    // The text after the first colon is read in base 10: "line:12" gives 12, while "line:" or
    // "line:x" fails the check and emits nothing.
    const int line_number = key.mid(colon + 1).toInt(&is_number, 10);
    if (!is_number) return;
    Q_EMIT lineSelected(line_number);
}

}  // namespace tarvelin::gui

#include "gui/report_table.h"

#include <algorithm>
#include <numeric>

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QResizeEvent>

namespace tarvelin::gui {

ReportTable::ReportTable(const std::vector<TableColumn>& columns, int height_in_rows, QWidget* parent)
    : QTreeWidget(parent), height_in_rows_(height_in_rows) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    setColumnCount(static_cast<int>(columns.size()));
    QStringList titles;
    for (const TableColumn& column : columns) {
        titles << QString::fromUtf8(column.title);
        designed_widths_.push_back(column.width);
        stretches_.push_back(column.stretches);
        widest_entries_ << (column.widest_entry ? QString::fromUtf8(column.widest_entry) : QString());
    }
    shares_.assign(columns.size(), 0);
    setHeaderLabels(titles);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i)
        headerItem()->setData(i, ROW_KEY_ROLE, QString::fromUtf8(columns[static_cast<std::size_t>(i)].key));

    QHeaderView* heading = header();
    heading->setStretchLastSection(false);
    heading->setSectionsMovable(false);
    heading->setSectionResizeMode(QHeaderView::Interactive);
    for (int i = 0; i < columnCount(); ++i) heading->resizeSection(i, designed_widths_[static_cast<std::size_t>(i)]);
    connect(heading, &QHeaderView::sectionResized, this,
            [this](int column, int, int new_size) { on_section_resized(column, new_size); });
}

QSize ReportTable::sizeHint() const {
    const int frame = 2 * frameWidth();
    int width = frame;
    for (int i = 0; i < columnCount(); ++i)
        width += std::max(designed_widths_[static_cast<std::size_t>(i)], floor_width(i));
    const int height = header()->sizeHint().height() + height_in_rows_ * TABLE_ROW_HEIGHT_PX + frame;
    return {width, height};
}

QSize ReportTable::minimumSizeHint() const {
    int width = 2 * frameWidth();
    for (int i = 0; i < columnCount(); ++i) width += floor_width(i);
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) width += verticalScrollBar()->sizeHint().width();
    return {width, QTreeWidget::minimumSizeHint().height()};
}

int ReportTable::floor_width(int column) const {
    if (column < 0 || column >= columnCount()) return 0;
    // The heading's own measure, with the style sheet's padding and border.
    ensurePolished();
    header()->ensurePolished();
    int floor = std::max(MIN_COLUMN_WIDTH_PX, header()->sectionSizeHint(column));
    if (!widest_entries_[column].isEmpty()) {
        // An item's text stands between the view's focus frame margins.
        const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
        floor = std::max(floor, fontMetrics().horizontalAdvance(widest_entries_[column]) + margins);
    }
    return floor;
}

bool ReportTable::stretches(int column) const {
    return column >= 0 && static_cast<std::size_t>(column) < stretches_.size() && stretches_[static_cast<std::size_t>(column)];
}

int ReportTable::designed_width(int column) const {
    if (column < 0 || static_cast<std::size_t>(column) >= designed_widths_.size()) return 0;
    return designed_widths_[static_cast<std::size_t>(column)];
}

void ReportTable::resizeEvent(QResizeEvent* event) {
    QTreeWidget::resizeEvent(event);
    fit_columns();
}

void ReportTable::fit_columns() {
    const std::size_t count = designed_widths_.size();
    std::vector<int> floors(count);
    std::vector<int> widths(count);
    for (std::size_t i = 0; i < count; ++i) {
        floors[i] = floor_width(static_cast<int>(i));
        // Never narrower than its floor, even as designed.
        widths[i] = std::max(designed_widths_[i], floors[i]);
    }
    std::vector<std::size_t> stretching;
    std::vector<std::size_t> fixed;
    for (std::size_t i = 0; i < count; ++i) (stretches_[i] ? stretching : fixed).push_back(i);

    const int wanted = std::accumulate(widths.begin(), widths.end(), 0);
    const int extra = viewport()->width() - wanted;
    if (!stretching.empty() && extra > 0) {
        // Equal parts; what division leaves over goes to the last stretching column.
        const int part = extra / static_cast<int>(stretching.size());
        for (std::size_t i : stretching) widths[i] += part;
        widths[stretching.back()] += extra - part * static_cast<int>(stretching.size());
    } else if (extra < 0) {
        // The stretching columns give up width first, then the fixed ones,
        // each group in equal steps and none below its floor; what they
        // cannot give is left to the horizontal scroll bar.
        int missing = -extra;
        for (const std::vector<std::size_t>* group : {&stretching, &fixed}) {
            while (missing > 0) {
                std::vector<std::size_t> able;
                for (std::size_t i : *group)
                    if (widths[i] > floors[i]) able.push_back(i);
                if (able.empty()) break;
                const int step = std::max(1, missing / static_cast<int>(able.size()));
                for (std::size_t i : able) {
                    const int take = std::min({step, missing, widths[i] - floors[i]});
                    widths[i] -= take;
                    missing -= take;
                    if (missing == 0) break;
                }
            }
        }
    }

    fitting_ = true;
    for (std::size_t i = 0; i < count; ++i) {
        shares_[i] = widths[i] - designed_widths_[i];
        header()->resizeSection(static_cast<int>(i), widths[i]);
    }
    fitting_ = false;
}

void ReportTable::on_section_resized(int column, int new_size) {
    if (fitting_ || column < 0 || static_cast<std::size_t>(column) >= designed_widths_.size()) return;
    // The user dragged a column's edge: that is the column's width from now
    // on, and the stretching columns make room for it or take up the rest.
    const auto index = static_cast<std::size_t>(column);
    designed_widths_[index] = std::max(1, new_size - shares_[index]);
    fit_columns();
}

QString row_key(const QTreeWidgetItem* item) { return item ? item->data(0, ROW_KEY_ROLE).toString() : QString(); }

QTreeWidgetItem* topmost_selected_row(const QTreeWidget* tree) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        if (item->isSelected()) return item;
    }
    return nullptr;
}

void fill_table(QTreeWidget* table, const std::vector<TableRow>& rows, bool rows_have_keys) {
    // Drawn once, when the rows are all in.
    table->setUpdatesEnabled(false);
    table->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (const TableRow& row : rows) {
        auto* item = new QTreeWidgetItem(row.values);
        if (rows_have_keys) item->setData(0, ROW_KEY_ROLE, row.key);
        items << item;
    }
    table->addTopLevelItems(items);
    table->setUpdatesEnabled(true);
}

}  // namespace tarvelin::gui

/*
 * Serves report tables lazily. TableModel holds a row count and two functions that make a row's
 * cells and key. Cells are built on first request and cached in made_; refresh_row drops that
 * cache and set_row_cells replaces it. ReportTable shows the model as a flat QTreeView.
 * fit_columns shares the viewport width among columns using designed widths, measured floors and
 * stretch flags, and it runs again on each resize and after the user drags a column edge. The free
 * functions read keys and selections through the generic view API.
 */
#include "gui/report_table.h"

#include <algorithm>
#include <memory>
#include <numeric>

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <QResizeEvent>

namespace tarvelin::gui {

TableModel::TableModel(const std::vector<TableColumn>& columns, QObject* parent) : QAbstractTableModel(parent) {
    for (const TableColumn& column : columns) {
        titles_ << QString::fromUtf8(column.title);
        column_keys_ << QString::fromUtf8(column.key);
    }
}

void TableModel::set_rows(std::vector<TableRow> rows, bool rows_have_keys) {
    // The rows move into a shared_ptr that both lambdas copy, so the data lives as long as the
    // model keeps either function. Without keys, key stays empty and row_key returns a null
    // QString.
    auto shared = std::make_shared<const std::vector<TableRow>>(std::move(rows));
    KeyOfRow key;
    if (rows_have_keys) key = [shared](int row) { return (*shared)[static_cast<std::size_t>(row)].key; };
    set_row_source(static_cast<int>(shared->size()),
                   [shared](int row) { return (*shared)[static_cast<std::size_t>(row)].values; }, std::move(key));
}

void TableModel::set_row_source(int count, CellsOfRow cells, KeyOfRow key) {
    // The reset makes views drop their indexes. made_ becomes count empty lists, so every row is
    // rebuilt on demand, and key overrides are dropped because row numbers now refer to new rows.
    beginResetModel();
    count_ = count;
    cells_of_ = std::move(cells);
    key_of_ = std::move(key);
    made_.clear();
    made_.resize(static_cast<std::size_t>(count));
    key_overrides_.clear();
    endResetModel();
}

void TableModel::refresh_row(int row) {
    if (row < 0 || row >= count_) return;
    // An emptied cache entry makes the next data() call rebuild the row from cells_of_, and
    // dataChanged across all columns makes views repaint it.
    made_[static_cast<std::size_t>(row)].clear();
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void TableModel::set_row_cells(int row, QStringList cells) {
    if (row < 0 || row >= count_) return;
    made_[static_cast<std::size_t>(row)] = std::move(cells);
    Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QStringList TableModel::row_cells(int row) const {
    if (row < 0 || row >= count_) return {};
    QStringList& cells = made_[static_cast<std::size_t>(row)];
    // An empty list means "not made yet", so a row whose cells function returns nothing is asked
    // again on every call.
    if (cells.isEmpty()) cells = cells_of_(row);
    return cells;
}

QString TableModel::row_key(int row) const {
    if (row < 0 || row >= count_) return {};
    // A key stored through setData takes precedence over key_of_. With neither, the result is a
    // null QString, which data() turns into an invalid QVariant.
    for (const auto& [overridden, key] : key_overrides_)
        if (overridden == row) return key;
    return key_of_ ? key_of_(row) : QString();
}

int TableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

int TableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(titles_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count_) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        // Drawing asks cell by cell: the row is made once, at its first cell.
        QStringList& cells = made_[static_cast<std::size_t>(index.row())];
        if (cells.isEmpty()) cells = cells_of_(index.row());
        // A row with fewer cells than there are columns shows empty strings in the rest.
        return index.column() < cells.size() ? cells[index.column()] : QString();
    }
    // Keys live only on column 0, which is where the free row_key function reads them.
    if (role == ROW_KEY_ROLE && index.column() == 0) {
        const QString key = row_key(index.row());
        return key.isNull() ? QVariant() : QVariant(key);
    }
    return {};
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only column 0's key role is writable; flags() offers no ItemIsEditable, so cells themselves
    // are never edited.
    if (!index.isValid() || index.column() != 0 || role != ROW_KEY_ROLE) return false;
    key_overrides_.emplace_back(index.row(), value.toString());
    Q_EMIT dataChanged(index, index, {ROW_KEY_ROLE});
    return true;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= titles_.size()) return {};
    if (role == Qt::DisplayRole) return titles_[section];
    // Under ROW_KEY_ROLE the header gives each column's key rather than its title.
    if (role == ROW_KEY_ROLE) return column_keys_[section];
    return {};
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

ReportTable::ReportTable(const std::vector<TableColumn>& columns, int height_in_rows, QWidget* parent)
    : QTreeView(parent), height_in_rows_(height_in_rows), model_(new TableModel(columns, this)) {
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // With uniform heights the view measures one row for all of them instead of asking about each.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    for (const TableColumn& column : columns) {
        designed_widths_.push_back(column.width);
        stretches_.push_back(column.stretches);
        widest_entries_ << (column.widest_entry ? QString::fromUtf8(column.widest_entry) : QString());
    }
    // shares_[i] is how much fitting added to or took from column i's designed width; it starts at
    // 0.
    shares_.assign(columns.size(), 0);

    QHeaderView* heading = header();
    heading->setStretchLastSection(false);
    heading->setSectionsMovable(false);
    heading->setSectionResizeMode(QHeaderView::Interactive);
    // Sections start at their designed widths; fit_columns adjusts them on the first resize.
    for (int i = 0; i < model_->columnCount(); ++i) heading->resizeSection(i, designed_widths_[static_cast<std::size_t>(i)]);
    connect(heading, &QHeaderView::sectionResized, this,
            [this](int column, int, int new_size) { on_section_resized(column, new_size); });
}

QSize ReportTable::sizeHint() const {
    const int frame = 2 * frameWidth();
    int width = frame;
    for (int i = 0; i < model_->columnCount(); ++i)
        width += std::max(designed_widths_[static_cast<std::size_t>(i)], floor_width(i));
    // The preferred height is the header plus height_in_rows_ rows of TABLE_ROW_HEIGHT_PX, plus
    // the top and bottom frame.
    const int height = header()->sizeHint().height() + height_in_rows_ * TABLE_ROW_HEIGHT_PX + frame;
    return {width, height};
}

QSize ReportTable::minimumSizeHint() const {
    int width = 2 * frameWidth();
    for (int i = 0; i < model_->columnCount(); ++i) width += floor_width(i);
    // The scroll bar's width is reserved only when the bar is always shown.
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) width += verticalScrollBar()->sizeHint().width();
    return {width, QTreeView::minimumSizeHint().height()};
}

int ReportTable::floor_width(int column) const {
    if (column < 0 || column >= model_->columnCount()) return 0;
    // The heading's own measure, with the style sheet's padding and border.
    ensurePolished();
    header()->ensurePolished();
    // The floor is never below MIN_COLUMN_WIDTH_PX, nor narrower than the header's own hint for
    // the section.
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
    QTreeView::resizeEvent(event);
    // Fitting runs after the base class has resized the viewport, so viewport()->width() is
    // already the new width.
    fit_columns();
}

void ReportTable::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QTreeView::selectionChanged(selected, deselected);
    // The selection change is also re-emitted as the view's own itemSelectionChanged signal.
    Q_EMIT itemSelectionChanged();
}

int ReportTable::current_row() const {
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.row() : -1;
}

void ReportTable::select_row(int row) {
    const QModelIndex index = model_->index(row, 0);
    if (!index.isValid()) return;
    // ClearAndSelect with Rows leaves exactly this whole row selected and current; an invalid row
    // changes nothing.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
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

    // Example: a viewport of 500 and widths 100, 150 and 200, with the last two stretching, give
    // wanted 450 and extra 50. Each stretching column gets part 25. With extra 51 the part is
    // still 25, and the last stretching column also gets the remainder of 1.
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
                // The step is at least 1, so progress continues even when missing is smaller than
                // the number of columns able to shrink.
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

    // fitting_ marks the sectionResized signals caused by these resizeSection calls, so
    // on_section_resized does not take them for user drags.
    fitting_ = true;
    for (std::size_t i = 0; i < count; ++i) {
        // Recording the share lets a later drag subtract it and recover the width the user
        // actually chose.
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
    // Example: designed 100 with share 25 is shown at 125. Dragging it to 140 makes the designed
    // width 115, and the refit then adds the stretch share back. The result is never below 1.
    designed_widths_[index] = std::max(1, new_size - shares_[index]);
    fit_columns();
}

QString row_key(const QAbstractItemView* view, int row) {
    // A negative row or a view without a model gives an empty string, as does a row whose key is
    // null.
    if (row < 0 || !view->model()) return {};
    return view->model()->index(row, 0).data(ROW_KEY_ROLE).toString();
}

int topmost_selected_row(const QAbstractItemView* view) {
    int topmost = -1;
    // selectedRows gives one index per selected row; the smallest row number is kept, and the
    // result is -1 when nothing is selected.
    for (const QModelIndex& index : view->selectionModel()->selectedRows())
        if (topmost < 0 || index.row() < topmost) topmost = index.row();
    return topmost;
}

void fill_table(ReportTable* table, std::vector<TableRow> rows, bool rows_have_keys) {
    table->table_model()->set_rows(std::move(rows), rows_have_keys);
}

}  // namespace tarvelin::gui

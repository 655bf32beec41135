/*
 * A flat table built on QTreeWidget in which each row carries a text key in its first column's
 * user data; the free functions below find rows by that key or by the selection. Column widths are
 * managed by fit_columns, which runs after every resize of the table and whenever the user drags a
 * fixed column. The fitting_ flag keeps the section resizes that fit_columns makes itself from
 * calling it again. sizeHint asks for the header plus a set number of rows.
 */
#include "gui/keyed_table.h"

#include <algorithm>

#include <QHeaderView>
#include <QResizeEvent>

namespace tarvelin::gui {

namespace {

// Where a row keeps its key: the first column's user data.
constexpr int KEY_ROLE = Qt::UserRole;

}  // namespace

// Tree decoration and indentation are turned off so the rows look flat. Whole rows are selected,
// and several may be selected at once. Each column starts at its given width, raised to
// TABLE_MIN_COLUMN_WIDTH when the given width is smaller.
KeyedTable::KeyedTable(std::vector<TableColumn> columns, int visible_rows, QWidget* parent)
    : QTreeWidget(parent), columns_(std::move(columns)), visible_rows_(visible_rows) {
    setColumnCount(static_cast<int>(columns_.size()));
    QStringList titles;
    for (const TableColumn& column : columns_) titles << column.title;
    setHeaderLabels(titles);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    QHeaderView* header = this->header();
    // The header never stretches a section itself; fit_columns alone hands out the spare width.
    header->setStretchLastSection(false);
    header->setSectionsMovable(false);
    header->setMinimumSectionSize(TABLE_MIN_COLUMN_WIDTH);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) {
        header->setSectionResizeMode(i, QHeaderView::Interactive);
        header->resizeSection(i, std::max(columns_[static_cast<std::size_t>(i)].width, TABLE_MIN_COLUMN_WIDTH));
    }
    // A fixed column dragged wider or narrower by the user gives or takes its
    // width from the stretching ones.
    connect(header, &QHeaderView::sectionResized, this, [this](int index, int, int) {
        // This skips the resizes fit_columns makes and any index outside the columns. A stretching
        // column dragged by the user stays as dragged until the next resize of the table.
        if (fitting_ || index < 0 || static_cast<std::size_t>(index) >= columns_.size()) return;
        if (!columns_[static_cast<std::size_t>(index)].stretches) fit_columns();
    });
}

QTreeWidgetItem* KeyedTable::add_row(const QString& key, const QStringList& values) {
    // The item is made with the table as its parent, so the table owns it and it becomes the last
    // top-level row.
    auto* item = new QTreeWidgetItem(this);
    item->setData(0, KEY_ROLE, key);
    set_row_values(item, values);
    return item;
}

QSize KeyedTable::sizeHint() const {
    QSize hint = QTreeWidget::sizeHint();
    // Each row counts at least TABLE_ROW_HEIGHT, or more when the font is taller. For example, 10
    // rows at 28 px, a 30 px header and a 1 px frame give 30 + 280 + 2 = 312.
    const int rows_height = visible_rows_ * std::max(TABLE_ROW_HEIGHT, fontMetrics().height());
    hint.setHeight(header()->sizeHint().height() + rows_height + 2 * frameWidth());
    return hint;
}

void KeyedTable::resizeEvent(QResizeEvent* event) {
    // The base handler runs first, so viewport() already has its new width when the columns are
    // fitted.
    QTreeWidget::resizeEvent(event);
    fit_columns();
}

void KeyedTable::fit_columns() {
    if (fitting_) return;
    fitting_ = true;
    QHeaderView* header = this->header();
    int fixed = 0;
    int stretching_base = 0;
    int stretching_count = 0;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].stretches) {
            stretching_base += columns_[i].width;
            ++stretching_count;
        } else {
            // Fixed columns count at their current section sizes, which the user may have dragged;
            // stretching columns count at their base width from columns_.
            fixed += header->sectionSize(static_cast<int>(i));
        }
    }
    if (stretching_count > 0) {
        // For example, with a 500 px viewport, 200 px of fixed columns and two stretching columns
        // of base 100, extra is 100 and each gets 150. With an extra of 101 the first gets 151. A
        // negative extra shrinks the stretching columns, each down to the minimum at most.
        const int extra = viewport()->width() - fixed - stretching_base;
        // Shared out evenly; the first columns take the pixels left over.
        const int share = extra / stretching_count;
        int remainder = extra - share * stretching_count;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (!columns_[i].stretches) continue;
            int width = columns_[i].width + share;
            if (remainder > 0) {
                ++width;
                --remainder;
            }
            header->resizeSection(static_cast<int>(i), std::max(width, TABLE_MIN_COLUMN_WIDTH));
        }
    }
    fitting_ = false;
}

// A null item gives an empty key.
QString row_key(const QTreeWidgetItem* item) { return item ? item->data(0, KEY_ROLE).toString() : QString(); }

// This scans the top-level rows in order, so among rows with the same key the first one is
// returned.
QTreeWidgetItem* find_row(const QTreeWidget* table, const QString& key) {
    for (int i = 0; i < table->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = table->topLevelItem(i);
        if (row_key(item) == key) return item;
    }
    return nullptr;
}

// The row with the lowest top-level index wins, whatever order selectedItems lists them in;
// selected items that are not top-level rows are skipped.
QTreeWidgetItem* topmost_selected_row(const QTreeWidget* table) {
    QTreeWidgetItem* topmost = nullptr;
    int topmost_index = -1;
    for (QTreeWidgetItem* item : table->selectedItems()) {
        const int index = table->indexOfTopLevelItem(item);
        if (index < 0) continue;
        if (!topmost || index < topmost_index) {
            topmost = item;
            topmost_index = index;
        }
    }
    return topmost;
}

void set_row_values(QTreeWidgetItem* item, const QStringList& values) {
    // Only the first values.size() columns are written; later columns keep their old text.
    for (int i = 0; i < values.size(); ++i) item->setText(i, values[i]);
}

}  // namespace tarvelin::gui

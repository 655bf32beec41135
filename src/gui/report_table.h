// The window's tables: a list of rows under column headings, without a tree
// column, each row optionally carrying a key. Columns have a designed width;
// the columns that stretch share out whatever width the table has beyond the
// sum of those widths, and give it back first when the table is narrower.
// No column gives up more than its floor: its title in full and, for a column
// that does not stretch, its widest usual entry. The table asks for the sum
// of the floors as its least width.
//
// A table is a view over a model of its own: a long table's texts are made
// only for the rows that are drawn or asked for, so that a check of a long
// poem does not pay for thousands of rows nobody scrolls to.
#pragma once

#include <functional>
#include <vector>

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QTreeView>

namespace tarvelin::gui {

// The item data role under which a row keeps its key (in the first column),
// and a heading keeps its column's key.
inline constexpr int ROW_KEY_ROLE = Qt::UserRole;

// Rows are as high as the style sheet makes table items.
inline constexpr int TABLE_ROW_HEIGHT_PX = 28;
// No column is squeezed narrower than this while others stretch.
inline constexpr int MIN_COLUMN_WIDTH_PX = 40;

struct TableColumn {
    const char* key;
    const char* title;  // UTF-8
    int width;          // pixels
    bool stretches;
    // The widest entry the column usually holds (UTF-8), kept whole also in
    // a narrow table; none for a column whose entries may be cut.
    const char* widest_entry = nullptr;
};

struct TableRow {
    QString key;  // used only where rows come with their keys
    QStringList values;
};

// The rows of a table: given whole, or counted and made row by row when
// first asked for (and kept until the next refill).
class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using CellsOfRow = std::function<QStringList(int row)>;
    using KeyOfRow = std::function<QString(int row)>;

    explicit TableModel(const std::vector<TableColumn>& columns, QObject* parent = nullptr);

    // The rows given whole; with keys, each row carries its key.
    void set_rows(std::vector<TableRow> rows, bool rows_have_keys);
    // count rows, each row's cells and key made by these when first needed.
    void set_row_source(int count, CellsOfRow cells, KeyOfRow key);
    // A row's texts changed at their source: made again when next needed.
    void refresh_row(int row);
    // A row's texts given in place of its source's, until it is refreshed.
    void set_row_cells(int row, QStringList cells);

    [[nodiscard]] QStringList row_cells(int row) const;
    [[nodiscard]] QString row_key(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // A row's key may be set anew under ROW_KEY_ROLE (first column only).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role = Qt::DisplayRole) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QStringList titles_;
    QStringList column_keys_;
    int count_ = 0;
    CellsOfRow cells_of_;
    KeyOfRow key_of_;
    // The rows made so far; an empty list is a row not made yet.
    mutable std::vector<QStringList> made_;
    // Keys set in place of the source's, by row.
    std::vector<std::pair<int, QString>> key_overrides_;
};

class ReportTable : public QTreeView {
    Q_OBJECT
public:
    // height_in_rows: the table's natural height, headings not counted.
    ReportTable(const std::vector<TableColumn>& columns, int height_in_rows, QWidget* parent = nullptr);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;
    // The width a column was given (by design or by the user dragging its
    // edge), before any stretching.
    [[nodiscard]] int designed_width(int column) const;
    // Whether a column shares out the width beyond the designed ones.
    [[nodiscard]] bool stretches(int column) const;
    // The least width of a column: its title and its widest usual entry whole.
    [[nodiscard]] int floor_width(int column) const;

    [[nodiscard]] TableModel* table_model() const { return model_; }
    // The row (from 0) of the current index, -1 when none.
    [[nodiscard]] int current_row() const;
    // Makes the row current and the only one selected, and scrolls to it.
    void select_row(int row);

Q_SIGNALS:
    // The selected rows changed, by the author or by the program; not sent
    // while the table's signals are blocked.
    void itemSelectionChanged();

protected:
    // Called for the viewport: the width to share out has changed.
    void resizeEvent(QResizeEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    void fit_columns();
    void on_section_resized(int column, int new_size);

    std::vector<int> designed_widths_;
    std::vector<bool> stretches_;
    QStringList widest_entries_;
    std::vector<int> shares_;  // what fit_columns added (or took) per column
    int height_in_rows_;
    bool fitting_ = false;
    TableModel* model_ = nullptr;
};

// Replaces the rows of the table by these, in order; with keys, each row
// carries its key (row_key), otherwise none.
void fill_table(ReportTable* table, std::vector<TableRow> rows, bool rows_have_keys = false);

// The key of a row of the view's model (ROW_KEY_ROLE of its first column),
// or an empty text for a row without one or no row (-1).
[[nodiscard]] QString row_key(const QAbstractItemView* view, int row);
// The selected row nearest the top, or -1 when nothing is selected.
[[nodiscard]] int topmost_selected_row(const QAbstractItemView* view);

}  // namespace tarvelin::gui

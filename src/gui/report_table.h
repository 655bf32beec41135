// The window's tables: a list of rows under column headings, without a tree
// column, each row optionally carrying a key. Columns have a designed width;
// the columns that stretch share out whatever width the table has beyond the
// sum of those widths, and give it back first when the table is narrower.
// No column gives up more than its floor: its title in full and, for a column
// that does not stretch, its widest usual entry. The table asks for the sum
// of the floors as its least width.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>
#include <QTreeWidget>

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

class ReportTable : public QTreeWidget {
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

protected:
    // Called for the viewport: the width to share out has changed.
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit_columns();
    void on_section_resized(int column, int new_size);

    std::vector<int> designed_widths_;
    std::vector<bool> stretches_;
    QStringList widest_entries_;
    std::vector<int> shares_;  // what fit_columns added (or took) per column
    int height_in_rows_;
    bool fitting_ = false;
};

// Empties the table, then appends the rows in order; with keys, each row
// carries its key (row_key), otherwise none.
void fill_table(QTreeWidget* table, const std::vector<TableRow>& rows, bool rows_have_keys = false);

// The row's key, or an empty text for a row without one.
[[nodiscard]] QString row_key(const QTreeWidgetItem* item);
// The selected row nearest the top, or null when nothing is selected.
[[nodiscard]] QTreeWidgetItem* topmost_selected_row(const QTreeWidget* tree);

}  // namespace tarvelin::gui

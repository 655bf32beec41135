// A table of the window: a header row over flat rows (no tree column), each
// row keyed by a text stored with it, columns of given widths of which only
// some take the extra width, and a natural height of a given number of rows.
#pragma once

#include <vector>

#include <QString>
#include <QStringList>
#include <QTreeWidget>

namespace tarvelin::gui {

struct TableColumn {
    QString key;
    QString title;
    int width = 0;  // px
    bool stretches = false;
};

// No column is made narrower than this, neither by the user nor by fitting.
inline constexpr int TABLE_MIN_COLUMN_WIDTH = 40;
// The height of one row as the style sheet draws it.
inline constexpr int TABLE_ROW_HEIGHT = 28;

class KeyedTable : public QTreeWidget {
    Q_OBJECT
public:
    KeyedTable(std::vector<TableColumn> columns, int visible_rows, QWidget* parent = nullptr);

    // Adds a row at the end; values in column order.
    QTreeWidgetItem* add_row(const QString& key, const QStringList& values);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] const std::vector<TableColumn>& columns() const { return columns_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Fixed columns keep their widths; the stretching ones share what is left
    // of the viewport beyond their own widths, never going below the minimum.
    void fit_columns();

    std::vector<TableColumn> columns_;
    int visible_rows_;
    bool fitting_ = false;
};

// The key stored with a row of any table built from KeyedTable rows.
[[nodiscard]] QString row_key(const QTreeWidgetItem* item);
// The first row with that key, or null.
[[nodiscard]] QTreeWidgetItem* find_row(const QTreeWidget* table, const QString& key);
// The selected row nearest the top, or null when nothing is selected.
[[nodiscard]] QTreeWidgetItem* topmost_selected_row(const QTreeWidget* table);
// Replaces a row's values, in column order.
void set_row_values(QTreeWidgetItem* item, const QStringList& values);

}  // namespace tarvelin::gui

/*
 * Builds the "Техника" tab: a row holding a label, a word field and an "Добавить" button, over a
 * table of technical remarks. A click on the button is passed on as addWordRequested, with no
 * reading of the field here. show_result refills the table with keyed rows from the report
 * builder. A selection in the table is reported through the queued connection as remarkSelected,
 * carrying the key of the topmost selected row.
 */
#include "gui/technical_panel.h"

#include <vector>

#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>

#include "gui/layout_helpers.h"
#include "gui/qt_text.h"
#include "gui/report_table.h"
#include "report/explanations.h"

namespace tarvelin::gui {

namespace {

constexpr int TECH_TABLE_ROWS = 12;
// The field asks for 28 characters' width and gives way down to 6 in a narrow window.
constexpr int DICTIONARY_ENTRY_CHARS = 28;
constexpr int DICTIONARY_ENTRY_FEWEST_CHARS = 6;

// Fragment and suggestions stretch and share the spare width; the status column keeps its longest
// status whole.
const std::vector<TableColumn> TECH_COLUMNS{
    {"line", "Строка", 70, false, "9999"},
    {"type", "Тип", 100, false, "орфография"},
    {"fragment", "Фрагмент", 250, true},
    {"suggestions", "Варианты", 180, true},
    {"status", "Статус", 140, false, "принято как проблема"},
};

// A one-line field as wide as a number of characters of its font. In a narrow
// window it gives up width rather than push the button beside it out of view.
class CharacterWideEntry : public QLineEdit {
public:
    CharacterWideEntry(int characters, int fewest_characters, QWidget* parent)
        : QLineEdit(parent), characters_(characters), fewest_characters_(fewest_characters) {
        // Maximum makes the size hint the widest the field grows, while it may shrink down to its
        // minimum hint; the height does not change.
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    [[nodiscard]] QSize sizeHint() const override { return size_for(characters_); }
    [[nodiscard]] QSize minimumSizeHint() const override { return size_for(fewest_characters_); }

private:
    [[nodiscard]] QSize size_for(int characters) const {
        // Polishing first applies the style sheet's font and margins, so the measurement uses the
        // font the field is drawn with.
        ensurePolished();
        const QSize base = QLineEdit::sizeHint();
        const QMargins text = textMargins();
        const QMargins contents = contentsMargins();
        // 2 px each side: the line edit's own inner margin.
        const int content_width = characters * fontMetrics().horizontalAdvance(QLatin1Char('0')) + text.left() +
                                  text.right() + contents.left() + contents.right() + 4;
        QStyleOptionFrame option;
        initStyleOption(&option);
        // The style adds its frame around the counted content, as it would for a line edit of that
        // text width.
        const QSize sized =
            style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(content_width, base.height()), this);
        // Only the width changes; the height stays that of the line edit's own hint.
        return {sized.width(), base.height()};
    }

    int characters_;
    int fewest_characters_;
};

}  // namespace

TechnicalPanel::TechnicalPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    QVBoxLayout* tab_layout = column_layout(this, QMargins(10, 10, 10, 10));

    QFrame* controls = make_frame(this);
    QHBoxLayout* controls_layout = row_layout(controls);
    controls_layout->addWidget(new_label(QStringLiteral("Добавить слово в словарь"), controls));
    controls_layout->addSpacing(10);
    word_entry_ = new CharacterWideEntry(DICTIONARY_ENTRY_CHARS, DICTIONARY_ENTRY_FEWEST_CHARS, controls);
    word_entry_->setObjectName(QStringLiteral("dictionary_entry"));
    controls_layout->addWidget(word_entry_);
    controls_layout->addSpacing(8);
    auto* add_button = new QPushButton(QStringLiteral("Добавить"), controls);
    add_button->setObjectName(QStringLiteral("dictionary_add_button"));
    connect(add_button, &QPushButton::clicked, this, &TechnicalPanel::addWordRequested);
    controls_layout->addWidget(add_button);
    // The stretch takes the remaining width, so label, field and button stay together at the left.
    controls_layout->addStretch(1);
    tab_layout->addWidget(controls);
    tab_layout->addSpacing(10);

    table_ = add_captioned_table(tab_layout, this, QStringLiteral("Технические замечания"), TECH_COLUMNS,
                                 TECH_TABLE_ROWS, "technical_table");
    // Queued: a selection made by the program reaches the window after the
    // handler that made it has returned, as the user's own does.
    connect(table_, &ReportTable::itemSelectionChanged, this, &TechnicalPanel::report_selected_remark,
            Qt::QueuedConnection);
}

void TechnicalPanel::show_result(const AnalysisResult& result) {
    std::vector<TableRow> rows;
    for (const TechnicalRow& row : technical_table_rows(result))
        rows.push_back({to_qstring(row.key), to_qstrings(cells(row))});
    fill_table(table_, std::move(rows), true);
}

void TechnicalPanel::report_selected_remark() {
    // A row without a key reports an empty text; nothing is reported when no row is selected.
    if (const int row = topmost_selected_row(table_); row >= 0) Q_EMIT remarkSelected(row_key(table_, row));
}

}  // namespace tarvelin::gui

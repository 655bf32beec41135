/*
 * Builds the metre tab: a summary line, a table of verse lines, a chooser of the selected line's
 * breaks, and buttons and shortcuts that only emit signals. Table rows are not stored: the row
 * lambda reads analysis_, places_ and decisions_ whenever a row is drawn. show_analysis and
 * show_message are the two ways in; both refill under a QSignalBlocker, so no selection signal
 * fires, and then call fill_breaks themselves. A click on a row goes through on_row_selected to
 * fill_breaks and lineSelected; a decision button reads the selected line and the chooser's index
 * and emits breakDecisionRequested. When show_analysis refills the same line, fill_breaks keeps
 * the chosen break.
 */
#include "gui/verse_panel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>

#include "gui/layout_helpers.h"
#include "gui/messages.h"
#include "gui/qt_text.h"
#include "gui/report_table.h"
#include "gui/summary_line.h"
#include "report/vocabulary.h"
#include "text/lines.h"
#include "text/utf8.h"

namespace tarvelin::gui {

namespace {

// The row count handed to ReportTable along with the columns.
constexpr int VERSE_TABLE_ROWS = 12;

// The six table columns; the cells of each row come from verse_table_row.
const std::vector<TableColumn> VERSE_COLUMNS{
    {"line", "Строка", 74, false},       {"scheme", "Схема", 112, true}, {"feet", "Стопы", 70, false},
    {"ending", "Окончание", 124, false}, {"rhyme", "Рифма", 74, false}, {"in_metre", "В метре", 200, true},
};


// One decision button: its label, its object name and the Decision it requests.
struct DecisionButton {
    const char* text;
    const char* object_name;
    Decision decision;
};

// In the order of the tab «Замечания».
constexpr DecisionButton DECISION_BUTTONS[] = {
    {"Принять", "verse_accept_button", Decision::accepted_problem},
    {"Авторский приём", "verse_authorial_button", Decision::authorial_device},
    {"Игнорировать", "verse_ignore_button", Decision::ignored},
};

// «Столбец 13: ударение на слабом месте: слог «до» в слове «до» — авторский приём».
QString break_name(const verse::VerseLine& line, const verse::MetreBreak& metre_break,
                   const BreakDecisions& decisions) {
    // Columns are shown counting from one: column 12 reads «Столбец 13».
    std::u32string name = U"Столбец " + to_u32(QString::number(metre_break.column + 1)) + U": " +
                          break_text(line.text, metre_break);
    // The status is added only when a decision has been recorded for this break.
    if (const auto decision = decisions.find(line, metre_break)) name += U" — " + decision_status_label(decision);
    return to_qstring(name);
}

}  // namespace

VersePanel::VersePanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    QVBoxLayout* layout = column_layout(this, QMargins(10, 10, 10, 10));

    summary_ = new SummaryLine(this);
    summary_->setObjectName(QStringLiteral("verse_summary"));
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(summary_);
    layout->addSpacing(8);

    table_ = new ReportTable(VERSE_COLUMNS, VERSE_TABLE_ROWS, this);
    table_->setObjectName(QStringLiteral("verse_table"));
    table_->setFont(make_font(FONTS.ui));
    layout->addWidget(table_, 1);
    layout->addSpacing(8);

    add_caption(layout, this, QStringLiteral("Сбой метра"));
    break_box_ = new QComboBox(this);
    break_box_->setObjectName(QStringLiteral("verse_break_box"));
    // The chooser's width comes from a 20-character minimum, not from its longest item, so long
    // break names do not widen the panel.
    break_box_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    break_box_->setMinimumContentsLength(20);
    layout->addWidget(break_box_);
    layout->addSpacing(8);

    QFrame* buttons = make_frame(this);
    auto* grid = new QGridLayout(buttons);
    grid->setContentsMargins(4, 3, 4, 3);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    int column = 0;
    // One button per entry in columns 0 to 2 with equal stretch; each lambda captures its decision
    // by value.
    for (const DecisionButton& entry : DECISION_BUTTONS) {
        auto* button = new QPushButton(QString::fromUtf8(entry.text), buttons);
        button->setObjectName(QString::fromLatin1(entry.object_name));
        const Decision decision = entry.decision;
        connect(button, &QPushButton::clicked, this, [this, decision] { request_decision(decision); });
        grid->addWidget(button, 0, column);
        grid->setColumnStretch(column++, 1);
        // Kept so that fill_breaks can enable the buttons only when there are breaks.
        decision_buttons_.push_back(button);
    }
    copy_button_ = new QPushButton(QStringLiteral("Копировать с ударениями"), buttons);
    copy_button_->setObjectName(QStringLiteral("verse_copy_button"));
    copy_button_->setToolTip(QStringLiteral("Текст с ударениями (U+0301) в буфер обмена — Ctrl+Alt+C"));
    connect(copy_button_, &QPushButton::clicked, this, &VersePanel::copyWithStressesRequested);
    // The copy button spans all three columns of row 1; the stress buttons share row 2.
    grid->addWidget(copy_button_, 1, 0, 1, 3);
    // The author's stress list: a Ctrl+click on a vowel in the editor does
    // the first too.
    stress_button_ = new QPushButton(QStringLiteral("Ударение у курсора"), buttons);
    stress_button_->setObjectName(QStringLiteral("verse_stress_button"));
    stress_button_->setToolTip(QStringLiteral(
        "Ударение на гласной у курсора — в личный словарь ударений; так же Ctrl+щелчок по гласной — Ctrl+Alt+U"));
    connect(stress_button_, &QPushButton::clicked, this, &VersePanel::stressAtCursorRequested);
    grid->addWidget(stress_button_, 2, 0, 1, 2);
    remove_stress_button_ = new QPushButton(QStringLiteral("Убрать своё ударение"), buttons);
    remove_stress_button_->setObjectName(QStringLiteral("verse_remove_stress_button"));
    remove_stress_button_->setToolTip(
        QStringLiteral("Слово у курсора — из личного словаря ударений — Ctrl+Alt+Shift+U"));
    connect(remove_stress_button_, &QPushButton::clicked, this, &VersePanel::removeStressRequested);
    grid->addWidget(remove_stress_button_, 2, 2);
    layout->addWidget(buttons);

    // A window shortcut of this tab: it works only while the tab is shown.
    auto* copy_shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), this);
    copy_shortcut->setContext(Qt::WindowShortcut);
    connect(copy_shortcut, &QShortcut::activated, this, [this] {
        // Checking the button makes the shortcut do nothing while no analysis is shown.
        if (copy_button_->isEnabled()) Q_EMIT copyWithStressesRequested();
    });

    auto* stress_shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_U), this);
    stress_shortcut->setContext(Qt::WindowShortcut);
    connect(stress_shortcut, &QShortcut::activated, this, [this] {
        if (stress_button_->isEnabled()) Q_EMIT stressAtCursorRequested();
    });
    auto* remove_shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_U), this);
    remove_shortcut->setContext(Qt::WindowShortcut);
    connect(remove_shortcut, &QShortcut::activated, this, [this] {
        if (remove_stress_button_->isEnabled()) Q_EMIT removeStressRequested();
    });

    connect(table_, &ReportTable::itemSelectionChanged, this, &VersePanel::on_row_selected);
    // The panel starts in the message state with every action disabled.
    show_message(PRESS_CHECK_FIRST);
}

void VersePanel::show_analysis(std::shared_ptr<const verse::VerseAnalysis> analysis,
                               const BreakDecisions& decisions) {
    // Read before refilling: set_row_source replaces the rows and their selection.
    const std::optional<std::size_t> before = selected_line();
    summary_->show_summary(to_qstring(verse_tab_summary(*analysis)));
    {
        // Refilling is no choice by the author.
        const QSignalBlocker blocker(table_);
        // These are set before set_row_source because the row lambda reads them when rows are
        // drawn.
        places_ = verse_line_places(*analysis);
        analysis_ = std::move(analysis);
        decisions_ = decisions;
        table_->table_model()->set_row_source(
            static_cast<int>(analysis_->lines.size()),
            [this](int row) {
                const auto index = static_cast<std::size_t>(row);
                return to_qstrings(cells(verse_table_row(*analysis_, index, places_[index], decisions_)));
            },
            [](int row) { return QString::number(row); });
        // The old selection is restored only if that index is still inside the new analysis.
        if (before && *before < line_count()) table_->select_row(static_cast<int>(*before));
    }
    // Called directly, since the blocker kept on_row_selected from running; lineSelected is not
    // emitted here.
    fill_breaks(selected_line());
    // Copying and editing stresses need at least one verse line.
    copy_button_->setEnabled(!analysis_->lines.empty());
    stress_button_->setEnabled(!analysis_->lines.empty());
    remove_stress_button_->setEnabled(!analysis_->lines.empty());
}

void VersePanel::show_message(const QString& text) {
    summary_->show_message(text);
    {
        const QSignalBlocker blocker(table_);
        // Clearing the rows and members together leaves the row lambda nothing to read.
        table_->table_model()->set_rows({}, true);
        analysis_.reset();
        decisions_.clear();
        places_.clear();
    }
    // With no line chosen, the chooser shows CHOOSE_BREAK_LINE and the decision buttons are off.
    fill_breaks(std::nullopt);
    copy_button_->setEnabled(false);
    stress_button_->setEnabled(false);
    remove_stress_button_->setEnabled(false);
}

// An out-of-range index is ignored.
void VersePanel::select_line(std::size_t index) {
    if (index >= line_count()) return;
    const int row = static_cast<int>(index);
    const QModelIndexList selected = table_->selectionModel()->selectedRows();
    // Selecting the row already selected would change no selection and emit nothing, so
    // on_row_selected is called directly and lineSelected still goes out.
    if (selected.size() == 1 && selected.front().row() == row) {
        // Already the row: chosen again all the same.
        on_row_selected();
        return;
    }
    // The change of selection reaches on_row_selected through itemSelectionChanged.
    table_->select_row(row);
}

// Uses the topmost selected row; returns nullopt when no row is selected.
std::optional<std::size_t> VersePanel::selected_line() const {
    const int row = topmost_selected_row(table_);
    if (row < 0) return std::nullopt;
    return static_cast<std::size_t>(row_key(table_, row).toULongLong());
}

void VersePanel::on_row_selected() {
    const std::optional<std::size_t> line = selected_line();
    fill_breaks(line);
    if (line) Q_EMIT lineSelected(static_cast<int>(*line));
}

// The old index is read before clear() resets it. same_line is also true when both lines are
// nullopt.
void VersePanel::fill_breaks(std::optional<std::size_t> line_index) {
    const int kept = break_box_->currentIndex();
    const bool same_line = line_index == breaks_line_;
    breaks_line_ = line_index;
    break_box_->clear();
    const bool has_breaks =
        line_index && *line_index < line_count() && !analysis_->lines[*line_index].scan.breaks.empty();
    if (has_breaks) {
        // Named only for the line chosen.
        const verse::VerseLine& line = analysis_->lines[*line_index];
        QStringList names;
        for (const verse::MetreBreak& metre_break : line.scan.breaks)
            names << break_name(line, metre_break, decisions_);
        break_box_->addItems(names);
        // A decision refills the list: the same break stays chosen.
        if (same_line && kept >= 0 && kept < break_box_->count()) break_box_->setCurrentIndex(kept);
    } else {
        break_box_->addItem(line_index ? NO_BREAKS : CHOOSE_BREAK_LINE);
    }
    // The placeholder leaves the chooser disabled, which request_decision checks before emitting.
    break_box_->setEnabled(has_breaks);
    for (QPushButton* button : decision_buttons_) button->setEnabled(has_breaks);
}

void VersePanel::request_decision(Decision decision) {
    const std::optional<std::size_t> line = selected_line();
    if (!line || !break_box_->isEnabled()) return;
    // The chooser's index equals the break's index in line.scan.breaks, because names were added
    // in that order.
    Q_EMIT breakDecisionRequested(static_cast<int>(*line), break_box_->currentIndex(), decision);
}

}  // namespace tarvelin::gui

// The tab "Замечания": the remarks of the last analysis in a filtered table,
// the selected remark in detail and the author's decisions on it. Also which
// categories the editor marks for the tab now shown, and a click in the editor.
#include <algorithm>
#include <functional>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCursor>
#include <QVBoxLayout>

#include "storage/user_dictionary.h"
#include "gui/main_window.h"
#include "gui/layout_helpers.h"
#include "gui/qt_text.h"
#include "gui/report_table.h"
#include "gui/text_views.h"
#include "report/explanations.h"
#include "report/vocabulary.h"
#include "storage/corpus_manager.h"
#include "storage/feedback_manager.h"

namespace tarvelin::gui {

namespace {

const QString NO_RESULT_TEXT = QStringLiteral("Сначала нажмите «Проверить текст».");
const QString NO_REMARKS_TEXT = QStringLiteral("Замечаний нет.");
const QString CHOOSE_REMARK_TEXT =
    QStringLiteral("Выберите замечание из списка или кликните по подсвеченной строке.");
const QString NO_REMARK_TITLE = QStringLiteral("Нет замечания");
const QString NO_REMARK_TEXT = QStringLiteral("Сначала выберите замечание.");

constexpr int ISSUE_TABLE_ROWS = 8;
constexpr int ISSUE_DETAILS_LINES = 4;
constexpr int FILTER_BOX_WIDTH_CHARS = 14;

const std::vector<TableColumn> ISSUE_COLUMNS = {
    {"line", "Строка", 60, false},
    {"category", "Тип", 90, false},
    {"severity", "Сила", 80, false},
    {"title", "Замечание", 190, true},
    {"fragment", "Фрагмент", 240, true},
    {"status", "Статус", 130, false},
};

QStringList issue_row_values(const Remark& highlight) {
    QStringList values;
    for (const std::u32string& cell : cells(issue_table_row(highlight))) values << to_qstring(cell);
    return values;
}

// The row keyed by a remark's id, or null.
QTreeWidgetItem* find_row(const QTreeWidget* tree, const QString& key) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (row_key(tree->topLevelItem(i)) == key) return tree->topLevelItem(i);
    return nullptr;
}

}  // namespace

void TarvelinApp::build_issues_tab() {
    auto* tab_layout = qobject_cast<QVBoxLayout*>(issues_tab->layout());

    // List area: the filter line over the table; it takes all height left over.
    QFrame* list_area = make_frame(issues_tab);
    auto* list_layout = new QVBoxLayout(list_area);
    list_layout->setContentsMargins(0, 0, 0, 0);
    list_layout->setSpacing(0);

    QFrame* filter_line = make_frame(list_area);
    auto* filter_layout = new QHBoxLayout(filter_line);
    filter_layout->setContentsMargins(0, 0, 0, 0);
    filter_layout->setSpacing(0);
    auto* filter_label = new QLabel(QStringLiteral("Фильтр"), filter_line);
    filter_layout->addWidget(filter_label);
    filter_layout->addSpacing(8);
    issue_filter_box = new QComboBox(filter_line);
    issue_filter_box->setObjectName(QStringLiteral("issue_filter_box"));
    issue_filter_box->setEditable(false);
    for (const FilterCategory& row : FILTER_CATEGORIES) issue_filter_box->addItem(to_qstring(row.label));
    issue_filter_box->setCurrentText(issue_filter);
    issue_filter_box->setMinimumContentsLength(FILTER_BOX_WIDTH_CHARS);
    issue_filter_box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    issue_filter_box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    filter_layout->addWidget(issue_filter_box);
    filter_layout->addStretch(1);
    list_layout->addWidget(filter_line);
    list_layout->addSpacing(8);

    remark_table = new ReportTable(ISSUE_COLUMNS, ISSUE_TABLE_ROWS, list_area);
    remark_table->setObjectName(QStringLiteral("remark_table"));
    remark_table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_layout->addWidget(remark_table, 1);
    tab_layout->addWidget(list_area, 1);
    tab_layout->addSpacing(8);

    // Details area: a fixed height, full width.
    QFrame* details_area = make_frame(issues_tab);
    auto* details_layout = new QVBoxLayout(details_area);
    details_layout->setContentsMargins(0, 0, 0, 0);
    details_layout->setSpacing(0);
    auto* details_label = new QLabel(QStringLiteral("Выбранное замечание"), details_area);
    details_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    details_layout->addWidget(details_label);
    details_layout->addSpacing(4);
    issue_details = new TextView(details_area);
    issue_details->setObjectName(QStringLiteral("issue_details"));
    // A report view with inner margins of its own: 10 px left and right, 6 px
    // top and bottom. The widget's own rule wins over the window's.
    issue_details->setProperty(LOOK_PROPERTY, QString::fromLatin1(LOOK_REPORT));
    issue_details->setStyleSheet(QStringLiteral("QTextEdit { padding: 6px 10px; }"));
    issue_details->setFont(make_font(FONTS.ui));
    issue_details->setReadOnly(true);
    issue_details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    issue_details->document()->setDocumentMargin(0);
    issue_details->set_caret_colour(theme_colour(THEME.accent));
    issue_details->set_preferred_lines(ISSUE_DETAILS_LINES);
    issue_details->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    issue_details->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    details_layout->addWidget(issue_details);
    tab_layout->addWidget(details_area, 0);
    tab_layout->addSpacing(8);

    // Button area: three columns of equal width, two rows.
    QFrame* button_area = make_frame(issues_tab);
    auto* button_grid = new QGridLayout(button_area);
    button_grid->setContentsMargins(4, 3, 4, 3);
    button_grid->setHorizontalSpacing(8);
    button_grid->setVerticalSpacing(6);
    const auto add_button = [&](const QString& text, const char* object_name, int row, int column,
                                std::function<void()> action) {
        auto* button = new QPushButton(text, button_area);
        button->setObjectName(QString::fromLatin1(object_name));
        button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
        button_grid->addWidget(button, row, column);
        return button;
    };
    accept_problem_button = add_button(QStringLiteral("Принять"), "accept_problem_button", 0, 0,
                                       [this] { (void)save_issue_decision(Decision::accepted_problem); });
    authorial_button = add_button(QStringLiteral("Авторский приём"), "authorial_button", 0, 1,
                                  [this] { (void)save_issue_decision(Decision::authorial_device); });
    ignore_button = add_button(QStringLiteral("Игнорировать"), "ignore_button", 0, 2,
                               [this] { (void)save_issue_decision(Decision::ignored); });
    check_later_button = add_button(QStringLiteral("Позже"), "check_later_button", 1, 0,
                                    [this] { (void)save_issue_decision(Decision::check_later); });
    issue_dictionary_button = add_button(QStringLiteral("В словарь"), "issue_dictionary_button", 1, 1,
                                         [this] { add_selected_issue_to_dictionary(); });
    // Equal columns: each at least as wide as the widest button, and the
    // extra width shared equally.
    int widest = 0;
    for (QPushButton* button :
         {accept_problem_button, authorial_button, ignore_button, check_later_button, issue_dictionary_button})
        widest = std::max(widest, button->sizeHint().width());
    for (int column = 0; column < 3; ++column) {
        button_grid->setColumnStretch(column, 1);
        button_grid->setColumnMinimumWidth(column, widest);
    }
    tab_layout->addWidget(button_area, 0);

    // Only the user's pick runs the handler, also when it is the same label.
    connect(issue_filter_box, &QComboBox::activated, this, [this] { on_issue_filter_changed(); });
    // The selection is handled from the event loop, after whatever changed it
    // has returned, as for a selection by the user.
    connect(remark_table, &QTreeWidget::itemSelectionChanged, this, [this] { on_issue_selected(); },
            Qt::QueuedConnection);

    set_issue_buttons_state(false);
    set_report(issue_details, NO_RESULT_TEXT);
}

void TarvelinApp::refresh_issue_list() {
    std::vector<TableRow> rows;
    if (last_result) {
        const std::u32string label = to_u32(issue_filter);
        for (const Remark& highlight : last_result->remarks)
            if (filter_lets_through(label, highlight.category))
                rows.push_back({to_qstring(highlight.id), issue_row_values(highlight)});
    }
    {
        // Refilling the table is no selection by anyone: the selected remark
        // stays, only the buttons go off.
        const QSignalBlocker blocker(remark_table);
        fill_table(remark_table, rows, true);
    }
    // A remark the result no longer holds is no longer anyone's to select.
    if (!selected_remark()) selected_remark_id.reset();
    if (!last_result) {
        set_issue_buttons_state(false);
        set_report(issue_details, NO_RESULT_TEXT);
        return;
    }

    set_report(issue_details, last_result->remarks.empty() ? NO_REMARKS_TEXT : CHOOSE_REMARK_TEXT);
    set_issue_buttons_state(false);
}

void TarvelinApp::on_issue_filter_changed() {
    issue_filter = issue_filter_box->currentText();
    refresh_issue_list();
    apply_issue_filter_highlights();
}

void TarvelinApp::apply_issue_filter_highlights() {
    std::optional<std::vector<Category>> categories = filter_categories(to_u32(issue_filter));
    if (!categories) categories.emplace(std::begin(TEXT_CATEGORIES), std::end(TEXT_CATEGORIES));
    apply_highlights_for_categories(categories);
}

ReportTab TarvelinApp::current_tab() const { return static_cast<ReportTab>(report_tabs->currentIndex()); }

void TarvelinApp::on_tab_changed() {
    switch (current_tab()) {
    case ReportTab::Rhythm:
        apply_highlights_for_categories(RHYTHM_CATEGORIES);
        break;
    case ReportTab::Technical:
        apply_highlights_for_categories(TECHNICAL_CATEGORIES);
        break;
    case ReportTab::Editor:
        apply_highlights_for_categories(STYLE_CATEGORIES);
        break;
    case ReportTab::Issues:
        apply_issue_filter_highlights();
        break;
    case ReportTab::Summary:
    case ReportTab::Corpus:
        apply_highlights_for_categories(std::nullopt);
        show_highlight_details(std::nullopt, {});
        break;
    }
}

void TarvelinApp::on_text_click(QPoint viewport_point) {
    if (!last_result) return;
    // The character under the pointer, or the nearest one past the end of a
    // line or below the text.
    const int position = text_input->cursorForPosition(viewport_point).position();
    const int line = editor_text().line_at_document_position(position);

    std::vector<Remark> active;
    for (const Remark& highlight : last_result->remarks) {
        if (highlight.line_number != line) continue;
        if (!current_visible_categories.empty() && current_visible_categories.count(highlight.category) == 0)
            continue;
        active.push_back(highlight);
    }
    show_highlight_details(line, active);
    if (!active.empty()) select_remark_in_table(active.front().id);
    // The editor places its cursor after this returns; the selection above
    // reaches on_issue_selected later still.
}

void TarvelinApp::show_selected_issue_details(const Remark& highlight,
                                              const std::optional<std::u32string>& confirmation) {
    set_report(issue_details, to_qstring(issue_details_text(highlight, confirmation)));
}

void TarvelinApp::on_issue_selected() {
    Remark* highlight = nullptr;
    if (last_result) {
        if (const QTreeWidgetItem* row = topmost_selected_row(remark_table))
            highlight = find_remark(to_u32(row_key(row)));
    }
    if (!highlight) {
        selected_remark_id.reset();
        set_issue_buttons_state(false);
        return;
    }
    selected_remark_id = highlight->id;
    jump_to_remark(*highlight);
    show_selected_issue_details(*highlight);
    show_highlight_details(highlight->line_number, {*highlight});
    set_issue_buttons_state(true);
}

void TarvelinApp::select_remark_in_table(const std::u32string& highlight_id) {
    QTreeWidgetItem* row = find_row(remark_table, to_qstring(highlight_id));
    if (!row) return;
    const QList<QTreeWidgetItem*> before = remark_table->selectedItems();
    remark_table->setCurrentItem(row, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    remark_table->scrollToItem(row);
    // Qt reports only a real change; a selection by the program is reported
    // even when that row already was the only one selected.
    if (before.size() == 1 && before.front() == row)
        QMetaObject::invokeMethod(this, [this] { on_issue_selected(); }, Qt::QueuedConnection);
}

Remark* TarvelinApp::selected_remark() {
    return selected_remark_id ? find_remark(*selected_remark_id) : nullptr;
}

Remark* TarvelinApp::find_remark(const std::u32string& highlight_id) {
    if (!last_result) return nullptr;
    for (Remark& highlight : last_result->remarks)
        if (highlight.id == highlight_id) return &highlight;
    return nullptr;
}

void TarvelinApp::set_issue_buttons_state(bool enabled) {
    for (QPushButton* button : {accept_problem_button, authorial_button, ignore_button, check_later_button})
        button->setEnabled(enabled);
    const Remark* selected = selected_remark();
    const bool word_to_add = enabled && selected && selected->category == Category::spelling &&
                             !extract_first_russian_word(selected->fragment).empty();
    issue_dictionary_button->setEnabled(word_to_add);
}

bool TarvelinApp::save_issue_decision(Decision decision) {
    Remark* selected = selected_remark();
    if (!selected) {
        message_boxes().information(NO_REMARK_TITLE, NO_REMARK_TEXT);
        return false;
    }
    Remark& highlight = *selected;

    // The log first: a decision that did not reach it is recorded nowhere.
    AppendResult appended;
    try {
        appended = feedback_manager->append_feedback(decision, highlight, current_poem_title());
    } catch (const std::exception& error) {
        appended = {false, from_utf8(error.what())};
    }
    if (!appended.written) {
        message_boxes().warning(QStringLiteral("Не удалось сохранить решение"),
                                QStringLiteral("Запись в feedback.jsonl не выполнена.\n\n%1")
                                    .arg(to_qstring(appended.failure.value_or(std::u32string()))));
        return false;
    }

    highlight.decision = decision;
    update_issue_row(highlight);
    if (decision == Decision::ignored)
        remove_tag(to_qstring(tag_for_remark(highlight)), highlight.start, highlight.end);
    const std::u32string label = decision_confirmation_label(decision);
    show_selected_issue_details(highlight, U"Решение сохранено: " + label + U".");
    show_highlight_details(highlight.line_number, {highlight});
    set_status(QStringLiteral("Решение сохранено"));
    return true;
}

void TarvelinApp::add_selected_issue_to_dictionary() {
    Remark* highlight = selected_remark();
    if (!highlight) {
        message_boxes().information(NO_REMARK_TITLE, NO_REMARK_TEXT);
        return;
    }
    if (highlight->category != Category::spelling) {
        message_boxes().information(QStringLiteral("Не орфография"),
                                    QStringLiteral("Добавление в словарь доступно только для орфографических "
                                                   "замечаний."));
        return;
    }
    const std::u32string word = extract_first_russian_word(highlight->fragment);
    if (word.empty()) {
        message_boxes().information(QStringLiteral("Нет слова"),
                                    QStringLiteral("Не удалось выделить слово для словаря."));
        return;
    }

    // A failed write has been reported; no decision then, nothing else changes.
    const std::optional<bool> added = add_to_dictionary(word);
    if (!added) return;
    if (!*added) {
        message_boxes().information(QStringLiteral("Словарь без изменений"),
                                    QStringLiteral("Слово «%1» уже есть в локальном словаре.").arg(to_qstring(word)));
        return;
    }
    if (save_issue_decision(Decision::added_to_dictionary))
        show_selected_issue_details(*highlight, U"Добавлено в словарь: " + word + U".");
}

void TarvelinApp::update_issue_row(const Remark& highlight) {
    QTreeWidgetItem* row = find_row(remark_table, to_qstring(highlight.id));
    if (!row) return;
    int column = 0;
    for (const QString& value : issue_row_values(highlight)) row->setText(column++, value);
}

std::u32string TarvelinApp::current_poem_title() const { return poem_title(editor_text().text); }

}  // namespace tarvelin::gui

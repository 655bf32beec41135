// "Проверить текст" and the tabs "Сводка", "Техника", "Ритмика" and "Редактор":
// the summary, the technical table with the dictionary field, the rhythm map
// and the style map. Their texts and rows come from the report builders.
#include <exception>
#include <utility>

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "analysis/pipeline.h"
#include "storage/user_dictionary.h"
#include "gui/editor_tags.h"
#include "gui/main_window.h"
#include "gui/layout_helpers.h"
#include "gui/map_panels.h"
#include "gui/summary_panel.h"
#include "gui/qt_text.h"
#include "gui/report_table.h"
#include "gui/text_views.h"
#include "report/explanations.h"
#include "report/maps.h"
#include "report/summary_view.h"

namespace tarvelin::gui {

namespace {

const QString SELECTED_ISSUE = QString::fromLatin1(SELECTED_ISSUE_TAG);

constexpr int TECH_TABLE_ROWS = 12;
constexpr int DICTIONARY_ENTRY_CHARS = 28;
constexpr int DICTIONARY_ENTRY_FEWEST_CHARS = 6;

const std::vector<TableColumn> TECH_COLUMNS{
    {"line", "Строка", 70, false},           {"type", "Тип", 100, false},
    {"fragment", "Фрагмент", 250, true},     {"suggestions", "Варианты", 180, true},
    {"status", "Статус", 140, false},
};

ReportTable* new_table(const std::vector<TableColumn>& columns, int rows, QWidget* parent, const char* name) {
    auto* table = new ReportTable(columns, rows, parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setFont(make_font(FONTS.ui));
    return table;
}

// A one-line field as wide as a number of characters of its font. In a narrow
// window it gives up width rather than push the button beside it out of view.
class CharacterWideEntry : public QLineEdit {
public:
    CharacterWideEntry(int characters, int fewest_characters, QWidget* parent)
        : QLineEdit(parent), characters_(characters), fewest_characters_(fewest_characters) {
        setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    }

    [[nodiscard]] QSize sizeHint() const override { return size_for(characters_); }
    [[nodiscard]] QSize minimumSizeHint() const override { return size_for(fewest_characters_); }

private:
    [[nodiscard]] QSize size_for(int characters) const {
        ensurePolished();
        const QSize base = QLineEdit::sizeHint();
        const QMargins text = textMargins();
        const QMargins contents = contentsMargins();
        // 2 px each side: the line edit's own inner margin.
        const int content_width = characters * fontMetrics().horizontalAdvance(QLatin1Char('0')) + text.left() +
                                  text.right() + contents.left() + contents.right() + 4;
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QSize sized =
            style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(content_width, base.height()), this);
        return {sized.width(), base.height()};
    }

    int characters_;
    int fewest_characters_;
};

// The pointer shows that the window is busy for as long as this lives, also
// when the work ends in an exception.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

QStringList to_qstrings(const std::vector<std::u32string>& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::u32string& text : texts) list << to_qstring(text);
    return list;
}

}  // namespace

// ------------------------------------------------------------------ tabs

void TarvelinApp::build_tech_tab() {
    auto* tab_layout = qobject_cast<QVBoxLayout*>(tech_tab->layout());

    QFrame* controls = make_frame(tech_tab);
    QHBoxLayout* controls_layout = row_layout(controls);
    controls_layout->addWidget(new_label(QStringLiteral("Добавить слово в словарь"), controls));
    controls_layout->addSpacing(10);
    dictionary_entry = new CharacterWideEntry(DICTIONARY_ENTRY_CHARS, DICTIONARY_ENTRY_FEWEST_CHARS, controls);
    dictionary_entry->setObjectName(QStringLiteral("dictionary_entry"));
    controls_layout->addWidget(dictionary_entry);
    controls_layout->addSpacing(8);
    auto* add_button = new QPushButton(QStringLiteral("Добавить"), controls);
    add_button->setObjectName(QStringLiteral("dictionary_add_button"));
    connect(add_button, &QPushButton::clicked, this, [this] { add_word_to_dictionary(); });
    controls_layout->addWidget(add_button);
    controls_layout->addStretch(1);
    tab_layout->addWidget(controls);
    tab_layout->addSpacing(10);

    add_caption(tab_layout, tech_tab, QStringLiteral("Технические замечания"));
    technical_table = new_table(TECH_COLUMNS, TECH_TABLE_ROWS, tech_tab, "technical_table");
    tab_layout->addWidget(technical_table, 1);
    connect(technical_table, &QTreeWidget::itemSelectionChanged, this, [this] { on_aux_issue_selected(); },
            Qt::QueuedConnection);
}

void TarvelinApp::bind_analyze_shortcut() {
    // On macOS Qt reads Command as Control, and the Control key as Meta.
    for (const Qt::Modifier modifier : {Qt::CTRL, Qt::META}) {
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            auto* shortcut = new QShortcut(QKeySequence(modifier | key), root);
            shortcut->setContext(Qt::WindowShortcut);
            connect(shortcut, &QShortcut::activated, this, [this] { analyze_text(); });
        }
    }
}

// --------------------------------------------------------------- analysis

void TarvelinApp::analyze_text() {
    const EditorText content = editor_text();
    if (strip(content.text).empty()) {
        message_boxes().information(QStringLiteral("Нет текста"),
                                    QStringLiteral("Сначала вставьте или напишите стихотворение."));
        return;
    }
    const std::u32string text = text_for_analysis(content.text);

    std::optional<QString> failure;
    {
        const BusyCursor busy;
        WordSet ignored_words;
        try {
            ignored_words = user_dictionary->load_words();
        } catch (const std::exception&) {
            // Only creating a missing list can fail here, and a missing list
            // is an empty one; adding a word reports the failure.
        }
        std::optional<AnalysisResult> result;
        try {
            result = analyze_poem(text, *spelling_analyzer, ignored_words);
        } catch (const std::exception& error) {
            failure = QString::fromUtf8(error.what());
        }
        if (result) {
            // The selection belonged to the result being replaced.
            selected_remark_id.reset();
            last_result = std::move(result);
            update_technical_tab(*last_result);
            rhythm_tab->show_result(*last_result);
            editor_tab->show_result(*last_result);
            summary_tab->show_result(*last_result);
            refresh_issue_list();
            on_tab_changed();
        }
    }
    if (failure) {
        // The previous result, tabs and marks stay as they were.
        message_boxes().warning(QStringLiteral("Проверка не выполнена"),
                                QStringLiteral("Текст не удалось проверить.\n\nПричина: %1").arg(*failure));
        return;
    }

    // The analysis is no edit: the text-change handling must not discard it.
    text_input->document()->setModified(false);
    set_status(QStringLiteral("Анализ выполнен"));
}

void TarvelinApp::update_technical_tab(const AnalysisResult& result) {
    std::vector<TableRow> rows;
    for (const TechnicalRow& row : technical_table_rows(result))
        rows.push_back({to_qstring(row.key), to_qstrings(cells(row))});
    fill_table(technical_table, rows, true);
}

// ---------------------------------------------------------------- summary

void TarvelinApp::on_summary_line_selected(int line_number) {
    if (!last_result) return;

    jump_to_line(line_number);
    // Every remark of the line, whatever its category or decision.
    std::vector<Remark> on_line;
    for (const Remark& highlight : last_result->remarks)
        if (highlight.line_number == line_number) on_line.push_back(highlight);
    {
        const MarkBatch batch(text_input->highlight_layer());
        remove_tag_everywhere(SELECTED_ISSUE);
        for (const Remark& highlight : on_line) add_tag(SELECTED_ISSUE, highlight.start, highlight.end);
    }
    show_highlight_details(line_number, on_line);
}

// -------------------------------------------------------------- technical

void TarvelinApp::on_aux_issue_selected() {
    if (!last_result) return;
    const QTreeWidgetItem* item = topmost_selected_row(technical_table);
    if (!item) return;
    Remark* highlight = find_remark(to_u32(row_key(item)));
    if (!highlight) return;

    selected_remark_id = highlight->id;
    jump_to_remark(*highlight);
    show_selected_issue_details(*highlight);
    show_highlight_details(highlight->line_number, {*highlight});
    // The issues table's own handler follows through the event loop when the
    // remark has a row there under the current filter.
    select_remark_in_table(highlight->id);
}

void TarvelinApp::add_word_to_dictionary() {
    const std::u32string word = strip(to_u32(dictionary_entry->text()));
    if (word.empty()) {
        message_boxes().information(QStringLiteral("Нет слова"),
                                    QStringLiteral("Введите слово, которое нужно добавить в словарь."));
        return;
    }

    // After a failed write the entry keeps the word for another try.
    const std::optional<bool> added = add_to_dictionary(word);
    if (!added) return;
    if (!*added) {
        message_boxes().information(QStringLiteral("Без изменений"),
                                    QStringLiteral("Слово уже есть в словаре или введено пустое значение."));
        return;
    }

    message_boxes().information(
        QStringLiteral("Словарь обновлён"),
        QStringLiteral("Слово «%1» добавлено в локальный словарь.").arg(to_qstring(to_lower(word))));
    set_status(QStringLiteral("Словарь обновлён"));
    dictionary_entry->clear();
    // The new word drops out of the spelling remarks.
    if (!strip(editor_text().text).empty()) analyze_text();
}

}  // namespace tarvelin::gui

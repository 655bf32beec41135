// The window: TarvelinApp owns the spelling analyzer, the word list, the
// corpus, the decision log and the last analysis for the life of the process,
// and its methods are the window's event handlers.
//
// The class is implemented across several files, one per concern:
//   main_window.cpp         construction, layout, report views, status line
//   theme.cpp               colours, fonts and the style sheet
//   highlight_commands.cpp  the editor's marks and the explanation panel
//   report_tabs.cpp         "Проверить текст" and the tabs "Сводка" to "Редактор"
//   issues_tab.cpp          the tab "Замечания", selection and decisions
//   corpus_tab.cpp          the tab "Корпус"
//   text_commands.cpp       text changes, clipboard and shortcuts
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <QObject>
#include <QPoint>
#include <QString>

#include "analysis/spelling.h"
#include "analysis/text_stats.h"
#include "gui/editor_text.h"
#include "gui/message_boxes.h"
#include "gui/theme.h"
#include "storage/corpus_manager.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QWidget;

namespace tarvelin {
class FeedbackManager;
class UserDictionaryManager;
}  // namespace tarvelin

namespace tarvelin::gui {

class PoemEditor;
class StandardShortcuts;
class TextView;
struct TableRow;
class WeightedSplitter;

// Construction stopped because the data folder could not be prepared; the
// user has already been told why.
class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the window is given from outside; tests replace the spelling back-ends
// and the message boxes.
struct TarvelinAppServices {
    // Creates the spelling analyzer; runs before any widget exists. Empty:
    // the analyzer with the installed back-ends.
    std::function<std::unique_ptr<SpellingAnalyzer>()> make_spelling_analyzer;
    // Empty: Qt's modal message boxes over the window.
    std::unique_ptr<MessageBoxes> message_boxes;
};

class TarvelinApp : public QObject {
    Q_OBJECT
public:
    // Builds the whole window inside root (a top-level widget). Throws
    // StartupError after telling the user when the data folder cannot be
    // prepared.
    explicit TarvelinApp(QWidget* root, TarvelinAppServices services = {});
    ~TarvelinApp() override;

    TarvelinApp(const TarvelinApp&) = delete;
    TarvelinApp& operator=(const TarvelinApp&) = delete;

    // ------------------------------------------------------------ state
    QWidget* root;
    std::unique_ptr<SpellingAnalyzer> spelling_analyzer;
    std::unique_ptr<UserDictionaryManager> user_dictionary;
    std::unique_ptr<CorpusManager> corpus_manager;
    std::unique_ptr<FeedbackManager> feedback_manager;
    std::optional<AnalysisResult> last_result;
    std::set<std::u32string> current_visible_categories;
    // Points into last_result; reset whenever last_result changes.
    Highlight* selected_highlight = nullptr;
    std::vector<CorpusEntry> corpus_entries;
    QString status_text = QStringLiteral("Готово");

    // ---------------------------------------------------------- widgets
    PoemEditor* text_input = nullptr;
    TextView* highlight_details = nullptr;
    QTabWidget* notebook = nullptr;
    QFrame* summary_tab = nullptr;
    QFrame* tech_tab = nullptr;
    QFrame* rhythm_tab = nullptr;
    QFrame* editor_tab = nullptr;
    QFrame* issues_tab = nullptr;
    QFrame* corpus_tab = nullptr;
    QLabel* status_label = nullptr;      // right end of the top bar
    QLabel* status_bar_label = nullptr;  // the status bar along the bottom
    WeightedSplitter* content_splitter = nullptr;  // editor side : reports side, 3 : 2
    WeightedSplitter* editor_splitter = nullptr;   // editor : explanation area, 5 : 1
    QPushButton* analyze_button = nullptr;
    QPushButton* paste_button = nullptr;
    QPushButton* clear_button = nullptr;
    QPushButton* save_button = nullptr;

    [[nodiscard]] MessageBoxes& message_boxes() { return *message_boxes_; }

    // ------------------------------------------- shell (main_window.cpp)
    void _ensure_data_files();
    void _setup_style();
    void _create_widgets();
    // A read-only report view placed below what parent's layout holds, filling
    // the rest; height in text lines, absent for Qt's default.
    TextView* _create_report_text(QWidget* parent, std::optional<int> height = std::nullopt,
                                  const FontSpec& font = FONTS.ui);
    void _set_report(QTextEdit* view, const QString& text);
    void _set_status(const QString& text);
    void _show_startup_warning();
    // add_word of the word list; a failed write is shown in a warning box and
    // gives nothing, otherwise whether the word was added.
    std::optional<bool> _add_to_dictionary(const std::u32string& word);
    // The editor's text with the author's characters and its position map.
    [[nodiscard]] EditorText editor_text() const;

    // ------------------------ editor marks (highlight_commands.cpp)
    void configure_highlight_tags();
    void clear_highlights();
    // Absent categories and an empty list both leave the editor unmarked.
    void apply_highlights_for_categories(const std::optional<std::vector<std::u32string>>& categories);
    void show_highlight_details(std::optional<int> line_number, const std::vector<Highlight>& highlights);
    void jump_to_highlight(const Highlight& highlight);
    void jump_to_line(int line_number);
    // Tag operations over a remark's range, in text positions.
    void add_tag(const QString& tag, std::u32string_view start, std::u32string_view end);
    void remove_tag(const QString& tag, std::u32string_view start, std::u32string_view end);
    void remove_tag_everywhere(const QString& tag);

    // ------------------------------------ report tabs (report_tabs.cpp)
    void _build_summary_tab();
    void _build_tech_tab();
    void _build_rhythm_tab();
    void _build_editor_tab();
    void analyze_text();
    void update_technical_tab(const AnalysisResult& result);
    void update_rhythm_tab(const AnalysisResult& result);
    void update_editor_tab(const AnalysisResult& result);
    void update_summary_visuals(const AnalysisResult& result);
    void clear_summary_visuals();
    // Empties the table, then appends the rows in order; with keys, each row
    // carries its key (row_key), otherwise none.
    void _replace_tree_rows(QTreeWidget* tree, const std::vector<TableRow>& rows, bool rows_have_iid = false);
    void _set_rhythm_map(const QString& text);
    void on_summary_line_selected();
    void on_aux_issue_selected();
    void add_word_to_dictionary();
    // Ctrl+Return (Command+Return on macOS) anywhere in the window runs analyze_text.
    void _bind_analyze_shortcut();
    TextView* summary_metrics = nullptr;
    TextView* summary_bars = nullptr;
    QTreeWidget* summary_category_tree = nullptr;
    QTreeWidget* summary_top_tree = nullptr;
    QLineEdit* dictionary_entry = nullptr;
    QTreeWidget* tech_issue_tree = nullptr;
    TextView* rhythm_map = nullptr;
    TextView* style_map = nullptr;

    // ------------------------------------------ issues (issues_tab.cpp)
    void _build_issues_tab();
    void refresh_issue_list();
    void on_issue_filter_changed();
    void apply_issue_filter_highlights();
    void on_tab_changed();
    void on_text_click(QPoint viewport_point);
    void show_selected_issue_details(const Highlight& highlight,
                                     const std::optional<std::u32string>& confirmation = std::nullopt);
    void on_issue_selected();
    void select_issue_in_tree(const std::u32string& highlight_id);
    // The remark of last_result with that id; it lives in last_result.
    [[nodiscard]] Highlight* find_highlight_by_id(const std::u32string& highlight_id);
    void set_issue_buttons_state(bool enabled);
    bool save_issue_decision(const std::u32string& decision);
    void add_selected_issue_to_dictionary();
    void update_issue_row(const Highlight& highlight);
    [[nodiscard]] std::u32string _current_poem_title() const;
    QString issue_filter = QStringLiteral("Все");
    QComboBox* issue_filter_box = nullptr;
    QTreeWidget* issue_tree = nullptr;
    TextView* issue_details = nullptr;
    QPushButton* accept_problem_button = nullptr;
    QPushButton* authorial_button = nullptr;
    QPushButton* ignore_button = nullptr;
    QPushButton* check_later_button = nullptr;
    QPushButton* issue_dictionary_button = nullptr;

    // ------------------------------------------ corpus (corpus_tab.cpp)
    void _build_corpus_tab();
    void save_current_text();
    void refresh_corpus_list();
    // Tells the author that a damaged file was renamed and a new one written.
    void _report_set_aside(const DamagedFileSetAside& set_aside);
    void on_corpus_select();
    void clear_corpus();
    QListWidget* corpus_listbox = nullptr;
    TextView* corpus_preview = nullptr;

    // ---------------------------- text changes (text_commands.cpp)
    void _bind_shortcuts();
    void on_text_modified();
    void paste_from_clipboard();
    void clear_text();
    // Select all, copy, paste and cut by keyboard in every text field.
    StandardShortcuts* shortcuts = nullptr;

private:
    std::unique_ptr<MessageBoxes> message_boxes_;
};

}  // namespace tarvelin::gui

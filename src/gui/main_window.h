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

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <QMainWindow>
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

class CorpusPanel;
class ExplanationPanel;
class IssuesPanel;
class PoemEditor;
class RhythmPanel;
class StylePanel;
class SummaryPanel;
class TechnicalPanel;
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
    // The folder of the word list, the corpus and the decision log. Absent:
    // the user's own data folder, found from the home directory.
    std::optional<std::filesystem::path> data_dir;
};

// The report tabs in their order on the tab bar.
enum class ReportTab { Summary, Technical, Rhythm, Editor, Issues, Corpus };

class TarvelinApp : public QMainWindow {
    Q_OBJECT
public:
    // Builds the whole window. Throws StartupError after telling the user when
    // the data folder cannot be prepared.
    explicit TarvelinApp(TarvelinAppServices services = {}, QWidget* parent = nullptr);
    ~TarvelinApp() override;

    TarvelinApp(const TarvelinApp&) = delete;
    TarvelinApp& operator=(const TarvelinApp&) = delete;

    // The window's tests read the state and the widgets below and call the
    // handlers as the window's own connections do.

    // ------------------------------------------------------------ state
    std::unique_ptr<SpellingAnalyzer> spelling_analyzer;
    std::unique_ptr<UserDictionaryManager> user_dictionary;
    std::optional<AnalysisResult> last_result;
    std::set<Category> current_visible_categories;
    // The selected remark's id; the remark itself lives in last_result.
    std::optional<std::u32string> selected_remark_id;
    QString status_text = QStringLiteral("Готово");

    // The remark of last_result that selected_remark_id names, or null.
    [[nodiscard]] Remark* selected_remark();
    // The remark of last_result with that id; it lives in last_result.
    [[nodiscard]] Remark* find_remark(const std::u32string& remark_id);
    // The editor's text with the author's characters and its position map.
    [[nodiscard]] EditorText editor_text() const;

    // ---------------------------------------------------------- widgets
    PoemEditor* text_input = nullptr;
    TextView* highlight_details = nullptr;
    QTabWidget* report_tabs = nullptr;
    SummaryPanel* summary_tab = nullptr;
    TechnicalPanel* tech_tab = nullptr;
    RhythmPanel* rhythm_tab = nullptr;
    StylePanel* editor_tab = nullptr;
    IssuesPanel* issues_tab = nullptr;
    CorpusPanel* corpus_tab = nullptr;
    WeightedSplitter* content_splitter = nullptr;  // editor side : reports side, 3 : 2
    WeightedSplitter* editor_splitter = nullptr;   // editor : explanation area, 5 : 1
    QPushButton* analyze_button = nullptr;
    QPushButton* paste_button = nullptr;
    QPushButton* clear_button = nullptr;
    QPushButton* save_button = nullptr;
    TextView* summary_metrics = nullptr;
    TextView* summary_bars = nullptr;
    QTreeWidget* category_table = nullptr;
    QTreeWidget* top_lines_table = nullptr;
    QLineEdit* dictionary_entry = nullptr;
    QTreeWidget* technical_table = nullptr;
    TextView* rhythm_map = nullptr;
    TextView* style_map = nullptr;
    QListWidget* corpus_list = nullptr;
    TextView* corpus_preview = nullptr;

    // --------------------------------------------------------- handlers
    void set_status(const QString& text);
    // Replaces the text of a read-only view, as the program writes it.
    void set_report(QTextEdit* view, const QString& text);
    void clear_highlights();
    // Absent categories and an empty list both leave the editor unmarked.
    void apply_highlights_for_categories(const std::optional<std::vector<Category>>& categories);
    void show_highlight_details(std::optional<int> line_number, const std::vector<Remark>& remarks);
    void jump_to_remark(const Remark& remark);
    void jump_to_line(int line_number);
    void analyze_text();
    void refresh_issue_list();
    void on_text_click(QPoint viewport_point);
    void select_remark_in_table(const std::u32string& remark_id);
    // The decision on the remark with that id, written to the decision log
    // first; whether it was saved.
    bool save_issue_decision(const QString& remark_id, Decision decision);
    void add_remark_to_dictionary(const QString& remark_id);
    [[nodiscard]] std::u32string current_poem_title() const;

private:
    [[nodiscard]] MessageBoxes& message_boxes() { return *message_boxes_; }

    // ------------------------------------------- shell (main_window.cpp)
    void setup_style();
    void create_widgets();
    void show_startup_warning();
    // add_word of the word list; a failed write is shown in a warning box and
    // gives nothing, otherwise whether the word was added.
    std::optional<bool> add_to_dictionary(const std::u32string& word);

    // ------------------------ editor marks (highlight_commands.cpp)
    void configure_highlight_tags();
    // Tag operations over a remark's range, in text positions.
    void add_tag(const QString& tag, std::u32string_view start, std::u32string_view end);
    void remove_tag(const QString& tag, std::u32string_view start, std::u32string_view end);
    void remove_tag_everywhere(const QString& tag);

    // ------------------------------------ report tabs (report_tabs.cpp)
    // The line chosen in the summary: every remark of it marked and explained.
    void on_summary_line_selected(int line_number);
    // A remark chosen in the technical table: selected, shown and marked.
    void on_aux_issue_selected(const QString& remark_id);
    void add_word_to_dictionary();
    // Ctrl+Return (Command+Return on macOS) anywhere in the window runs analyze_text.
    void bind_analyze_shortcut();

    // ------------------------------------------ issues (issues_tab.cpp)
    void on_issue_filter_changed();
    void apply_issue_filter_highlights();
    [[nodiscard]] ReportTab current_tab() const;
    void on_tab_changed();
    // A row of the issues table was chosen; empty: none is.
    void on_issue_selected(const QString& remark_id);

    // ------------------------------------------ corpus (corpus_tab.cpp)
    void save_current_text();
    void refresh_corpus_list();
    void clear_corpus();
    // Tells the author that a damaged file was renamed and a new one written.
    void report_set_aside(const DamagedFileSetAside& set_aside);

    // ---------------------------- text changes (text_commands.cpp)
    void bind_shortcuts();
    void on_text_modified();
    void paste_from_clipboard();
    void clear_text();

    // The central widget: everything inside the window's frame.
    QWidget* root = nullptr;
    ExplanationPanel* explanation_area = nullptr;
    std::unique_ptr<CorpusManager> corpus_manager;
    std::unique_ptr<FeedbackManager> feedback_manager;
    std::unique_ptr<MessageBoxes> message_boxes_;
    QLabel* status_label = nullptr;      // right end of the top bar
    QLabel* status_bar_label = nullptr;  // the status bar along the bottom
    // Select all, copy, paste and cut by keyboard in every text field.
    StandardShortcuts* shortcuts = nullptr;
};

}  // namespace tarvelin::gui

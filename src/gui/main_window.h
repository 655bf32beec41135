// The window: the services it is given, its tabs, and TarvelinApp itself.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <QFutureWatcher>
#include <QMainWindow>
#include <QPoint>
#include <QString>

#include "analysis/records.h"
#include "analysis/spelling.h"
#include "check/check.h"
#include "gui/editor_text.h"
#include "gui/file_dialogs.h"
#include "gui/message_boxes.h"
#include "gui/messages.h"
#include "gui/theme.h"
#include "report/verse_view.h"
#include "storage/corpus_manager.h"
#include "storage/user_stresses.h"
#include "storage/save_guard.h"
#include "storage/text_file.h"
#include "verse/verse.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QListWidget;
class QProgressBar;
class QPushButton;
class QShortcut;
class QStackedWidget;
class QTabWidget;
class QTextEdit;
class QTimer;
class QWidget;

namespace tarvelin {
class DraftStore;
class DecisionLog;
class UserDictionaryManager;
}  // namespace tarvelin

namespace tarvelin::gui {

class CheckRunner;
struct CheckOutput;
class CorpusCommands;
class CorpusPanel;
class EditorMarks;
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
class VerseOverlay;
class VersePanel;
class WeightedSplitter;
class WindowSettings;

// Construction stopped because the data folder could not be prepared; the
// user has already been told why.
class StartupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the window is given from outside; tests replace the spelling back-ends
// and the message boxes.
struct TarvelinAppServices {
    // Creates the spelling analyzer; runs on a worker once the window's event
    // loop runs (finding LanguageTool may take seconds). Empty: an analyzer
    // without back-ends.
    std::function<std::unique_ptr<SpellingAnalyzer>()> make_spelling_analyzer;
    // Empty: Qt's modal message boxes over the window.
    std::unique_ptr<MessageBoxes> message_boxes;
    // Empty: Qt's file dialogs over the window.
    std::unique_ptr<FileDialogs> file_dialogs;
    // The folder of the word list, the corpus and the decision log. Absent:
    // the user's own data folder, found from the home directory.
    std::optional<std::filesystem::path> data_dir;
};

// The report tabs in their order on the tab bar.
enum class ReportTab { Summary, Technical, Rhythm, Metre, Editor, Issues, Corpus };

// The main window: the editor with its explanation panel beside the report
// tabs. It owns the checks (their runner holds the spelling analyzer), the
// stores and the last analysis, and turns what the panels report into
// commands on them. The tabs are panels of their own (summary_panel.h to
// corpus_panel.h), the editor's marks are EditorMarks, the corpus commands
// CorpusCommands.
//
// The window's own handlers are grouped by what they answer:
//   main_window.cpp    construction, layout, status line
//   report_tabs.cpp    "Проверить текст" (checks on a worker: check_runner.cpp),
//                      the summary's lines, the technical table
//   verse_tab.cpp      the tab "Метр": the verse analysis, its marks and decisions
//   issues_tab.cpp     the selected remark, decisions, tabs and clicks
//   text_commands.cpp  text changes, clipboard and shortcuts
//   window_memory.cpp  the layout remembered between runs
//   file_commands.cpp  opening and saving files, dropped files, the draft
//   encoding_commands.cpp  the encoding a file was read in: the notice of an
//                      uncertain guess, «Открыть в другой кодировке…», the
//                      original bytes kept before the first save over them
//   remark_steps.cpp   F8 and Shift+F8
class TarvelinApp : public QMainWindow {
    Q_OBJECT
public:
    // Builds the whole window. Throws StartupError after telling the user when
    // the data folder cannot be prepared.
    explicit TarvelinApp(TarvelinAppServices services = {}, QWidget* parent = nullptr);
    ~TarvelinApp() override;

    TarvelinApp(const TarvelinApp&) = delete;
    TarvelinApp& operator=(const TarvelinApp&) = delete;

    // Whether the window brought back a draft at start: the program opens a
    // window for each draft that windows no longer running left.
    [[nodiscard]] bool restored_a_draft() const { return draft_restored; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Finishes the start-up after the first frame.
    bool event(QEvent* event) override;

private:
    [[nodiscard]] MessageBoxes& message_boxes() { return *message_boxes_; }
    // The remark of last_result with that id; it lives in last_result.
    [[nodiscard]] Remark* find_remark(const std::u32string& remark_id);
    // The editor's text with the author's characters and its position map;
    // read once after each change of the text.
    [[nodiscard]] const EditorText& editor_text() const;
    [[nodiscard]] std::u32string current_poem_title() const;
    [[nodiscard]] const AnalysisResult* shown_result() const { return last_result.get(); }

    // ------------------------------------------------ main_window.cpp
    void setup_style();
    void create_widgets();
    // Parts of the window, in the order they are made (the keyboard focus
    // follows it); each returns its frame for the caller to place.
    QFrame* build_top_bar(QWidget* parent);
    QFrame* build_toolbar(QWidget* parent);
    QFrame* build_editor(QWidget* parent);
    QFrame* build_report_tabs(QWidget* parent);
    QFrame* build_status_bar(QWidget* parent);
    // The report panels. The tab shown first is built with the window, the
    // others in the turn after its first frame (or at first use, whichever
    // comes first), which keeps them off the way to the first frame. A built
    // panel takes its placeholder's place among the tab pages.
    void build_panel(ReportTab tab);
    void build_all_panels();
    void connect_panel(ReportTab tab);
    // The icon, the panels not built yet, the LanguageTool search: once.
    void finish_startup();
    // What the pointer points to once the tab's panel is built.
    template <class Pointer>
    [[nodiscard]] auto& built(ReportTab tab, const Pointer& part) {
        build_panel(tab);
        return *part;
    }
    [[nodiscard]] SummaryPanel& summary_panel() { return built(ReportTab::Summary, summary_tab); }
    [[nodiscard]] TechnicalPanel& tech_panel() { return built(ReportTab::Technical, tech_tab); }
    [[nodiscard]] RhythmPanel& rhythm_panel() { return built(ReportTab::Rhythm, rhythm_tab); }
    [[nodiscard]] VersePanel& verse_panel() { return built(ReportTab::Metre, verse_tab); }
    [[nodiscard]] StylePanel& editor_panel() { return built(ReportTab::Editor, editor_tab); }
    [[nodiscard]] IssuesPanel& issues_panel() { return built(ReportTab::Issues, issues_tab); }
    [[nodiscard]] CorpusPanel& corpus_panel() { return built(ReportTab::Corpus, corpus_tab); }
    [[nodiscard]] CorpusCommands& corpus_commands() { return built(ReportTab::Corpus, corpus_commands_); }
    void show_startup_warning();
    void set_status(const QString& text);
    // add_word of the word list; a failed write is shown in a warning box and
    // gives nothing, otherwise whether the word was added.
    std::optional<bool> add_to_dictionary(const std::u32string& word);
    // One line in the decision log; a failed write is shown in a warning box
    // and gives false.
    bool log_decision(Decision decision, const Remark& remark);
    // Tells the author that a damaged file was renamed and a new one written.
    void report_set_aside(const DamagedFileSetAside& set_aside);
    // "Сохранить в корпус": the editor's text through the corpus commands.
    void save_current_text();

    // ------------------------------------------------ report_tabs.cpp
    // Ctrl+Return (Command+Return on macOS) anywhere in the window starts a
    // check; Esc stops a running one.
    void bind_analyze_shortcut();
    // "Проверить текст": starts a check, or stops the one running.
    void analyze_text();
    // A check of the editor's text on a worker; nothing while one runs.
    void start_check();
    // A new check with what changed since (the word list): a running one is
    // stopped and the new one follows it.
    void recheck();
    void on_check_progress(const CheckProgress& progress);
    // The worker has ended: its result shown, dropped or reported.
    void on_check_ended();
    void on_analyzer_ready();
    // The button, Esc and the progress bar as a check starts or ends.
    void show_check_running(bool running);
    // Puts the result into the tabs one tab per turn of the event loop, so
    // that a long text's result never holds the window for long; the check
    // ends with the last step.
    void apply_result(CheckOutput output);
    void apply_next_step();
    // The line chosen in the summary: every remark of it marked and explained.
    void on_summary_line_selected(int line_number);
    // A remark chosen in the technical table: selected, shown and marked.
    void on_technical_remark_selected(const QString& remark_id);
    void add_word_to_dictionary();

    // ------------------------------------------------- issues_tab.cpp
    void refresh_issue_list();
    void on_issue_filter_changed();
    void apply_issue_filter_highlights();
    [[nodiscard]] ReportTab current_tab() const;
    void on_tab_changed();
    // With Ctrl (Cmd on macOS) on «Метр»: the author's stress on the vowel clicked.
    void on_text_click(QPoint viewport_point, Qt::KeyboardModifiers modifiers = {});
    // A row of the issues table was chosen; empty: none is.
    void on_issue_selected(const QString& remark_id);
    // The decision on the remark with that id, written to the decision log
    // first; whether it was saved.
    bool save_issue_decision(const QString& remark_id, Decision decision);
    void add_remark_to_dictionary(const QString& remark_id);
    // Absent categories and an empty list both leave the editor unmarked.
    void apply_marks_for_categories(const std::optional<std::vector<Category>>& categories);
    void show_remark_details(std::optional<int> line_number, const std::vector<Remark>& remarks);

    // -------------------------------------------------- verse_tab.cpp
    // The verse analysis' tools, loaded on the first check; null after a
    // failure, which lexicon_failure_ holds for the tab.
    std::shared_ptr<const VerseTools> verse_tools();
    // The shipped lexicon with the author's stress list over it, read afresh
    // for each check (a damaged list is said once and left out).
    std::shared_ptr<const verse::StressLexicon> lexicon_for_check();
    // Fills the tab from last_verse, or says why there is nothing to show.
    void show_verse_result();
    // The overlay's marks and the explanation for the tab «Метр» when shown.
    void show_verse_marks();
    // The editor's verse marks of last_verse with the decisions taken; made
    // once for both, not at every visit of the tab.
    [[nodiscard]] std::shared_ptr<const std::vector<VerseLineMarks>> shown_verse_marks();
    void forget_verse_result(const QString& reason);
    void on_verse_line_selected(int line_index);
    // A click in the editor while «Метр» is shown: the row of that line.
    void on_verse_text_click(int line_number);
    void save_break_decision(int line_index, int break_index, Decision decision);
    void copy_with_stresses();
    // The author's stress list: the vowel at a code point of the editor's
    // text (a Ctrl+click, or the cursor) becomes its word's stress, or the
    // entry of the word at the cursor goes; the poem is checked again.
    void set_stress_at(std::size_t index);
    void set_stress_at_cursor();
    void remove_stress_at_cursor();

    // ---------------------------------------------- text_commands.cpp
    void bind_shortcuts();
    void on_text_modified();
    void paste_from_clipboard();
    void clear_text();
    // The result and the selection gone with the text they belonged to.
    void forget_result();

    // ---------------------------------------------- window_memory.cpp
    void restore_layout();
    void save_layout();

    // ---------------------------------------------- file_commands.cpp
    void bind_file_shortcuts();
    // Ctrl+O: asks for a file and opens it.
    void open_file_from_dialog();
    // Opens the file in place of the editor's text, after the question about
    // unsaved changes; a dropped file comes here too.
    void open_file(const QString& path);
    // Ctrl+S: saves back to the file the text came from, or asks where.
    bool save_file();
    // Ctrl+Shift+S: asks where, then saves there.
    bool save_file_as();
    // Writes the editor's text into path, after the checks of a careful
    // editor (changed by another program, read-only, replaceable only in
    // place), each asked about; false when nothing was written.
    bool write_file(const QString& path);
    // «Сохранить изменения?» before the text is replaced or the window closed.
    // Nothing: no question was needed. Otherwise the author's answer, and
    // cancel also when the save failed or its dialog was cancelled. Text
    // from no file is asked about only before it is replaced.
    std::optional<SaveChoice> settle_unsaved_changes(bool replacing_text);
    void update_title();
    void on_text_edited(int chars_removed, int chars_added);
    // The draft of the editor's text: restored once at start, saved about a
    // second after each change on a worker, written at once on closing.
    // restore_draft also starts the saving.
    void restore_draft();
    void save_draft();
    void on_draft_saved();
    // Waits for a draft being written, then writes a change not yet written;
    // a Russian error or nothing.
    [[nodiscard]] QString flush_draft();
    void clear_draft();
    // The file's text in the editor in place of what was there, with the
    // title, the last folder and the file's identity as taken before reading;
    // shared by opening and re-opening.
    void show_file_text(const QString& path, const std::u32string& text,
                        const std::optional<FileIdentity>& identity);

    // ------------------------------------------ encoding_commands.cpp
    // Ctrl+Shift+O: «Открыть в другой кодировке…».
    void bind_encoding_shortcut();
    // After a file was opened: the status line names the encoding and how it
    // was found; a guess that is not certain is also shown in a notice above
    // the editor (not a box: it stays while the author reads the text, and
    // asks for nothing when the guess was right).
    void note_file_encoding(const QString& path, const std::string& bytes, const DecodedText& decoded);
    // Asks for an encoding with a preview of each and reads the file again in
    // the one chosen, after the question about unsaved changes.
    void reopen_in_other_encoding();
    void show_encoding_notice(const QString& text);
    void hide_encoding_notice();
    // Before the file at path is written: when it is the file the text came
    // from and its encoding was guessed without certainty and never
    // confirmed, its bytes as read are copied into the data folder first. The
    // note for the status line (empty when no copy was needed); nothing when
    // the copy failed, which the author is told, and then the file must not
    // be written.
    [[nodiscard]] std::optional<QString> keep_original_before_overwrite(const QString& path);
    // On closing with text in no file and no draft that keeps it: «Сохранить
    // в файл…», «Закрыть без сохранения» or «Отмена»; whether to close.
    bool settle_close_without_copy(const QString& reason);
    // The data folder could not be prepared, but is there: the window works
    // with files and writes nothing into it.
    void show_read_only_data_warning(const std::filesystem::path& folder);

    // ----------------------------------------------- remark_steps.cpp
    void bind_remark_step_shortcuts();
    // Selects the next (or the previous) active remark in text order.
    void step_to_remark(bool forward);

    // ------------------------------------------------------------ state
    // The analyzer and the check running on a worker.
    CheckRunner* check_runner = nullptr;
    // The editor's text as the running check was given it, and whether the
    // editor's contents changed since.
    std::u32string checked_text;
    bool edited_during_check = false;
    bool recheck_after_stop = false;
    // What is left of putting a result into the tabs, in order.
    std::vector<std::function<void()>> apply_steps;
    std::size_t next_apply_step = 0;
    // A failed check gives the status line back as it was.
    QString status_before_check;
    // What editor_text() read last; dropped by every change of the text.
    mutable std::optional<EditorText> editor_text_cache;
    std::unique_ptr<UserDictionaryManager> user_dictionary;
    std::unique_ptr<UserStressList> user_stresses;
    std::unique_ptr<CorpusManager> corpus_manager;
    std::unique_ptr<CorpusCommands> corpus_commands_;  // made with the corpus panel
    std::unique_ptr<DecisionLog> decision_log;
    std::unique_ptr<MessageBoxes> message_boxes_;
    std::unique_ptr<FileDialogs> file_dialogs_;
    std::unique_ptr<WindowSettings> settings;
    // The file the editor's text came from or was last saved to, and whether
    // the text changed since (the title's mark).
    std::optional<QString> current_file;
    // current_file as it was read or last saved here: a change by another
    // program since is asked about before Ctrl+S writes over it.
    std::optional<FileIdentity> current_file_identity;
    std::unique_ptr<DraftStore> drafts;
    // Started by the first change not yet written, never restarted: steady
    // typing is written every second.
    QTimer* draft_timer = nullptr;
    // The draft being written on a worker; gives a Russian error or nothing.
    QFutureWatcher<QString>* draft_write = nullptr;
    bool draft_changed_while_writing = false;
    // How the current file's text was read: its encoding, and while that was
    // a guess without certainty that the author has not confirmed by
    // choosing it, the bytes as they were read.
    struct FileEncoding {
        QString file;
        QString name;
        bool confirmed = true;
        std::vector<std::string> alternatives;
        std::string original_bytes;  // kept only while not confirmed
    };
    std::optional<FileEncoding> file_encoding;
    // Where the original bytes of a file go before its first save over them.
    std::filesystem::path originals_folder;
    QFrame* encoding_notice = nullptr;  // made at the first uncertain guess
    bool draft_error_shown = false;
    // The last write of the draft failed (or none is possible): the text has
    // no safe copy until one succeeds.
    bool draft_failed = false;
    // Why the data folder is read-only for this window; empty when it is not.
    QString data_folder_problem;
    bool draft_restored = false;
    bool first_frame_painted = false;
    bool startup_finished = false;
    // Shared with the tables that read their rows from it when drawn.
    std::shared_ptr<AnalysisResult> last_result;
    // The verse analysis of the text of last_result; reset with it.
    std::shared_ptr<verse::VerseAnalysis> last_verse;
    // Reset with last_verse and with each decision on a break.
    std::shared_ptr<const std::vector<VerseLineMarks>> verse_marks_;
    std::shared_ptr<const VerseTools> verse_tools_;
    std::optional<QString> lexicon_failure_;
    // The problem of the stress list last said, so that it is said once.
    std::optional<std::string> stress_list_problem_;
    // The author's decisions on breaks of the metre in this session; break
    // ids are stable, so they outlive a new check of the same lines.
    BreakDecisions break_decisions;
    QString status_text = STATUS_READY;

    // ---------------------------------------------------------- widgets
    // The central widget: everything inside the window's frame.
    QWidget* root = nullptr;
    PoemEditor* text_input = nullptr;
    std::unique_ptr<EditorMarks> marks;
    ExplanationPanel* explanation_area = nullptr;
    QTabWidget* report_tabs = nullptr;
    // The tab widget's page stack, where the panels take their placeholders'
    // places; null where Qt has none, and then every panel is built at once.
    QStackedWidget* report_pages = nullptr;
    std::array<bool, 7> panel_built{};
    // Through the accessors above, which build the panel first.
    SummaryPanel* summary_tab = nullptr;
    TechnicalPanel* tech_tab = nullptr;
    RhythmPanel* rhythm_tab = nullptr;
    VersePanel* verse_tab = nullptr;
    // The verse marks over the editor while «Метр» is shown.
    VerseOverlay* verse_overlay = nullptr;
    StylePanel* editor_tab = nullptr;
    IssuesPanel* issues_tab = nullptr;
    CorpusPanel* corpus_tab = nullptr;
    QLabel* status_label = nullptr;      // right end of the top bar
    QLabel* status_bar_label = nullptr;  // the status bar along the bottom
    QPushButton* analyze_button = nullptr;   // "Проверить текст", «Остановить» while a check runs
    QProgressBar* check_progress = nullptr;  // in the status bar while a check runs
    QShortcut* stop_shortcut = nullptr;      // Esc, only while a check runs
    // Select all, copy, paste and cut by keyboard in every text field.
    StandardShortcuts* shortcuts = nullptr;
};

}  // namespace tarvelin::gui

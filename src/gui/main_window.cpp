#include "gui/main_window.h"

#include <array>
#include <iostream>

#include <QApplication>
#include <QFrame>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMetaObject>
#include <QPixmap>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "gui/check_runner.h"
#include "gui/corpus_commands.h"
#include "gui/corpus_panel.h"
#include "gui/editor_marks.h"
#include "gui/explanation_panel.h"
#include "gui/issues_panel.h"
#include "gui/layout_helpers.h"
#include "gui/map_panels.h"
#include "gui/messages.h"
#include "gui/qt_text.h"
#include "gui/report_table.h"
#include "gui/summary_panel.h"
#include "gui/technical_panel.h"
#include "gui/text_shortcuts.h"
#include "gui/text_views.h"
#include "gui/verse_overlay.h"
#include "gui/verse_panel.h"
#include "gui/weighted_splitter.h"
#include "gui/window_settings.h"
#include "storage/decision_log.h"
#include "storage/draft_store.h"
#include "storage/paths.h"
#include "storage/user_dictionary.h"

namespace tarvelin::gui {

namespace {

constexpr int WINDOW_WIDTH = 1180;
constexpr int WINDOW_HEIGHT = 760;
constexpr int MIN_WINDOW_WIDTH = 1050;
constexpr int MIN_WINDOW_HEIGHT = 700;
constexpr int STARTUP_WARNING_DELAY_MS = 250;
// The LanguageTool search starts at the latest this long after construction.
constexpr int SEARCH_START_LATEST_MS = 1000;


// The tab pages in the order of ReportTab.
struct ReportTabPage {
    const char* object_name;
    QString label;
};
const std::array<ReportTabPage, 7> REPORT_TAB_PAGES{{
    {"summary_tab", QStringLiteral("Сводка")},
    {"tech_tab", QStringLiteral("Техника")},
    {"rhythm_tab", QStringLiteral("Ритмика")},
    {"verse_tab", QStringLiteral("Метр")},
    {"editor_tab", QStringLiteral("Редактор")},
    {"issues_tab", QStringLiteral("Замечания")},
    {"corpus_tab", QStringLiteral("Корпус")},
}};

}  // namespace

TarvelinApp::TarvelinApp(TarvelinAppServices services, QWidget* parent)
    : QMainWindow(parent),
      message_boxes_(std::move(services.message_boxes)),
      file_dialogs_(std::move(services.file_dialogs)) {
    if (!message_boxes_) message_boxes_ = std::make_unique<QtMessageBoxes>(this);
    if (!file_dialogs_) file_dialogs_ = std::make_unique<QtFileDialogs>(this);

    setObjectName(QStringLiteral("tarvelin_root"));
    setWindowTitle(PROGRAM_NAME);
    resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    setMinimumSize(MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);

    // The spelling back-ends start synchronously, before any widget exists.
    check_runner = new CheckRunner(std::move(services.make_spelling_analyzer), this);

    // The stores only remember their paths here. The user's own folder rests
    // on the home directory, which may be missing.
    DataPaths paths;
    try {
        paths = data_paths_in(services.data_dir ? *services.data_dir : get_user_data_dir());
    } catch (const std::exception& error) {
        message_boxes_->error(DATA_FOLDER_UNAVAILABLE_TITLE,
                              QStringLiteral("Не удалось определить папку для данных Tarvelin.\n\nПричина: %1\n\n"
                                             "Программа будет закрыта.")
                                  .arg(QString::fromUtf8(error.what())));
        throw StartupError(error.what());
    }
    // Every write takes the data folder's lock for itself (never for the
    // window's lifetime); a damaged file set aside is shown to the author.
    StoreOptions store_options;
    store_options.on_set_aside = [this](const DamagedFileSetAside& set_aside) { report_set_aside(set_aside); };
    user_dictionary =
        std::make_unique<UserDictionaryManager>(paths.user_dictionary, current_local_time, store_options);
    corpus_manager = std::make_unique<CorpusManager>(paths.corpus, current_local_time, store_options);
    decision_log = std::make_unique<DecisionLog>(paths.feedback_log, current_local_time, store_options);
    user_stresses = std::make_unique<UserStressList>(paths.user_stresses, current_local_time, store_options);
    originals_folder = paths.data_dir / "originals";

    // Nothing may read a data file before the folder is prepared.
    try {
        initialize_user_data_dir(paths.data_dir, get_legacy_data_dir(), std::cerr);
    } catch (const std::exception& error) {
        // A folder that is there but cannot be written (read-only, full, its
        // lock unusable): the window starts all the same, for the author's
        // own files, and writes nothing into it.
        std::error_code ignored;
        if (!std::filesystem::is_directory(paths.data_dir, ignored)) {
            message_boxes_->error(DATA_FOLDER_UNAVAILABLE_TITLE,
                                  QStringLiteral("Не удалось подготовить папку для данных Tarvelin:\n%1\n\nПричина: "
                                                 "%2\n\nПрограмма будет закрыта.")
                                      .arg(QString::fromStdString(paths.data_dir.string()),
                                           QString::fromUtf8(error.what())));
            throw StartupError(error.what());
        }
        const auto* storage = dynamic_cast<const StorageError*>(&error);
        data_folder_problem =
            storage ? QString::fromStdString(storage->description()) : QString::fromUtf8(error.what());
        std::cerr << "Tarvelin: " << error.what() << '\n';
    }
    // After the preparation: an old draft.txt is moved into drafts/ only once
    // the folder's leftovers are cleared.
    drafts = std::make_unique<DraftStore>(paths.data_dir);

    settings = std::make_unique<WindowSettings>();
    setup_style();
    create_widgets();
    // Before any other handler of a change can read the text.
    connect(text_input->document(), &QTextDocument::contentsChange, this, [this] { editor_text_cache.reset(); });
    marks = std::make_unique<EditorMarks>(*text_input);
    bind_shortcuts();
    bind_remark_step_shortcuts();
    bind_file_shortcuts();
    bind_encoding_shortcut();
    restore_layout();
    build_panel(current_tab());
    restore_draft();
    update_title();

    // Connected only now, so that adding the tabs did not run the handler.
    connect(report_tabs, &QTabWidget::currentChanged, this, [this] { on_tab_changed(); });
    connect(text_input, &PoemEditor::first_button_pressed, this,
            [this](QPoint point, Qt::KeyboardModifiers modifiers) { on_text_click(point, modifiers); });
    // The modified notification reaches the handler through the event loop,
    // after the handler that changed the text has returned.
    connect(text_input->document(), &QTextDocument::modificationChanged, this, [this] { on_text_modified(); },
            Qt::QueuedConnection);

    // Building the window is no edit by the author.
    text_input->document()->setModified(false);

    connect(check_runner, &CheckRunner::analyzerReady, this, &TarvelinApp::on_analyzer_ready);
    connect(check_runner, &CheckRunner::progressed, this, &TarvelinApp::on_check_progress);
    connect(check_runner, &CheckRunner::outcomeReady, this, &TarvelinApp::on_check_ended);
    connect(text_input->document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
        if (check_runner->running() && (removed > 0 || added > 0)) edited_during_check = true;
    });
    set_status(draft_restored ? DRAFT_RESTORED : CONNECTING_TO_LANGUAGETOOL);
    if (!data_folder_problem.isEmpty()) {
        set_status(READ_ONLY_DATA);
        // Over the window once it is shown, not before it.
        QTimer::singleShot(0, this, [this, folder = paths.data_dir] { show_read_only_data_warning(folder); });
    }
    // What the first frame does not show (the hidden panels, the icon) is
    // made once it is painted (event()), and the search starts then: on a busy
    // machine it would otherwise take the processor from building and painting
    // the window. A window not shown by then finishes with the event loop's
    // first turn, and one shown but not painted soon after all the same.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) finish_startup();
    });
    QTimer::singleShot(SEARCH_START_LATEST_MS, this, &TarvelinApp::finish_startup);
}

void TarvelinApp::finish_startup() {
    if (startup_finished) return;
    startup_finished = true;
    // Read as the PNGs they are: finding each file's format costs a fifth of
    // the icon's time.
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QImageReader reader(QStringLiteral(":/icons/tarvelin-%1.png").arg(size), QByteArrayLiteral("png"));
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
    }
    setWindowIcon(icon);
    build_all_panels();
    check_runner->start_search();
}

bool TarvelinApp::event(QEvent* event) {
    if (event->type() == QEvent::Paint && !first_frame_painted) {
        first_frame_painted = true;
        // Queued: runs once every child is painted and the frame flushed.
        QMetaObject::invokeMethod(this, &TarvelinApp::finish_startup, Qt::QueuedConnection);
    }
    return QMainWindow::event(event);
}

TarvelinApp::~TarvelinApp() {
    // A check still running is stopped and waited for before anything it
    // could report to is gone.
    check_runner->shut_down();
    // The draft's worker uses the store; the last change is written now.
    // The draft's worker uses the store; a change not yet written is written now.
    (void)flush_draft();
}

void TarvelinApp::on_analyzer_ready() {
    const std::optional<std::u32string> warning = check_runner->startup_warning();
    const bool unavailable = warning && !warning->empty();
    // A check waiting for the analyzer says what it does itself, and a status
    // set since start-up stays unless LanguageTool is missing.
    if (!check_runner->running()) {
        // The restored draft is said as well, not overwritten.
        if (unavailable && status_text == DRAFT_RESTORED)
            set_status(DRAFT_RESTORED + QStringLiteral(". ") + LANGUAGETOOL_UNAVAILABLE);
        else if (unavailable)
            set_status(LANGUAGETOOL_UNAVAILABLE);
        else if (status_text == CONNECTING_TO_LANGUAGETOOL)
            set_status(STATUS_READY);
    }
    if (!unavailable) {
        // Found again: should it go missing later, the author hears of it.
        settings->set_languagetool_warning_hidden(false);
        return;
    }
    // The warning box comes a moment later, over the window already shown,
    // unless the author asked to be told in the status line only.
    if (!settings->languagetool_warning_hidden())
        QTimer::singleShot(STARTUP_WARNING_DELAY_MS, this, &TarvelinApp::show_startup_warning);
}

void TarvelinApp::setup_style() {
    // Fusion draws every colour the style sheet gives, on every platform.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette window_palette = palette();
    window_palette.setColor(QPalette::Window, theme_colour(THEME.bg));
    window_palette.setColor(QPalette::WindowText, theme_colour(THEME.text));
    setPalette(window_palette);
    setFont(make_font(FONTS.ui));
    setStyleSheet(build_style_sheet());
}

void TarvelinApp::create_widgets() {
    // Shell: the container above the status bar.
    root = new QWidget(this);
    root->setObjectName(QStringLiteral("shell"));
    setCentralWidget(root);
    QVBoxLayout* shell = column_layout(root);

    QFrame* container = make_frame(root);
    container->setObjectName(QStringLiteral("container"));
    QVBoxLayout* container_layout = column_layout(container, QMargins(16, 16, 16, 16));
    shell->addWidget(container, 1);
    container_layout->addWidget(build_top_bar(container));
    container_layout->addSpacing(12);
    container_layout->addWidget(build_toolbar(container));
    container_layout->addSpacing(12);

    // Content: editor side and reports side, 3 : 2.
    auto* content_splitter = new WeightedSplitter(Qt::Horizontal, container);
    content_splitter->setObjectName(QStringLiteral("content_splitter"));
    content_splitter->setChildrenCollapsible(false);
    container_layout->addWidget(content_splitter, 1);
    QFrame* editor_frame = make_frame(content_splitter);
    editor_frame->setObjectName(QStringLiteral("editor_frame"));
    QVBoxLayout* editor_frame_layout = column_layout(editor_frame, QMargins(0, 0, 10, 0));
    auto* editor_splitter = new WeightedSplitter(Qt::Vertical, editor_frame);
    editor_splitter->setObjectName(QStringLiteral("editor_splitter"));
    editor_splitter->setChildrenCollapsible(false);
    editor_frame_layout->addWidget(editor_splitter);
    QFrame* text_frame = build_editor(editor_splitter);
    explanation_area = new ExplanationPanel(editor_splitter);
    QFrame* reports_frame = build_report_tabs(content_splitter);

    content_splitter->addWidget(editor_frame);
    content_splitter->addWidget(reports_frame);
    content_splitter->set_weights({3, 2});
    editor_splitter->addWidget(text_frame);
    editor_splitter->addWidget(explanation_area);
    editor_splitter->set_weights({5, 1});

    shell->addWidget(build_status_bar(root));

    // The editor and the explanation area start at their natural heights; the
    // width is shared out by weight alone.
    editor_splitter->set_natural_sizes({text_frame->sizeHint().height(), explanation_area->sizeHint().height()});
}

QFrame* TarvelinApp::build_top_bar(QWidget* parent) {
    // The header at the left, the status line at the right.
    QFrame* top_bar = make_frame(parent);
    QHBoxLayout* top_layout = row_layout(top_bar);
    top_layout->addWidget(make_label(PROGRAM_NAME, top_bar, LOOK_HEADER));
    top_layout->addStretch(1);
    top_layout->addSpacing(12);
    status_label = make_label(status_text, top_bar, LOOK_MUTED);
    status_label->setObjectName(QStringLiteral("status_label"));
    top_layout->addWidget(status_label);
    return top_bar;
}

QFrame* TarvelinApp::build_toolbar(QWidget* parent) {
    QFrame* toolbar = make_frame(parent);
    QHBoxLayout* toolbar_layout = row_layout(toolbar);
    const auto add_button = [&](const QString& text, const char* object_name, const char* look,
                                void (TarvelinApp::*command)()) {
        auto* button = new QPushButton(text, toolbar);
        button->setObjectName(QString::fromLatin1(object_name));
        if (look) button->setProperty(LOOK_PROPERTY, QString::fromLatin1(look));
        // A click leaves the keyboard focus where it was (a paste lands in the
        // editor the author was typing in); Tab still reaches the buttons.
        button->setFocusPolicy(Qt::TabFocus);
        connect(button, &QPushButton::clicked, this, [this, command] { (this->*command)(); });
        toolbar_layout->addWidget(button);
        toolbar_layout->addSpacing(8);
        return button;
    };
    analyze_button =
        add_button(CHECK_COMMAND, "analyze_button", LOOK_PRIMARY, &TarvelinApp::analyze_text);
    add_button(QStringLiteral("Вставить из буфера"), "paste_button", nullptr, &TarvelinApp::paste_from_clipboard);
    add_button(QStringLiteral("Очистить текст"), "clear_button", nullptr, &TarvelinApp::clear_text);
    add_button(QStringLiteral("Сохранить в корпус"), "save_button", nullptr, &TarvelinApp::save_current_text);
    toolbar_layout->addStretch(1);
    return toolbar;
}

QFrame* TarvelinApp::build_editor(QWidget* parent) {
    QFrame* text_frame = make_frame(parent);
    QVBoxLayout* text_layout = column_layout(text_frame);
    QLabel* text_label = make_label(QStringLiteral("Текст"), text_frame);
    text_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    text_layout->addWidget(text_label);
    text_layout->addSpacing(6);
    text_input = new PoemEditor(text_frame);
    text_input->setObjectName(QStringLiteral("text_input"));
    text_input->setProperty(LOOK_PROPERTY, QString::fromLatin1(LOOK_EDITOR));
    text_input->setFont(make_font(FONTS.poem));
    text_input->set_caret_colour(theme_colour(THEME.accent));
    text_layout->addWidget(text_input, 1);
    verse_overlay = new VerseOverlay(text_input);
    return text_frame;
}

QFrame* TarvelinApp::build_report_tabs(QWidget* parent) {
    QFrame* reports_frame = make_frame(parent);
    reports_frame->setObjectName(QStringLiteral("reports_frame"));
    QVBoxLayout* reports_layout = column_layout(reports_frame, QMargins(10, 0, 0, 0));
    report_tabs = new QTabWidget(reports_frame);
    report_tabs->setObjectName(QStringLiteral("report_tabs"));
    report_tabs->setDocumentMode(true);
    // Every tab label stays readable: the reports side is never narrower than
    // the row of tabs.
    report_tabs->setUsesScrollButtons(false);
    report_tabs->tabBar()->setDrawBase(false);
    report_tabs->tabBar()->setExpanding(false);
    reports_layout->addWidget(report_tabs);

    // Placeholders until the panels are built. The panels are made inside
    // the tab widget's page stack: made elsewhere, adding them would move
    // each to the stack and style it through the window's sheet a second time.
    report_pages = report_tabs->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (const ReportTabPage& page : REPORT_TAB_PAGES) {
        auto* placeholder = new QWidget(report_pages ? static_cast<QWidget*>(report_pages) : report_tabs);
        placeholder->setObjectName(QString::fromLatin1(page.object_name));
        report_tabs->addTab(placeholder, page.label);
    }
    report_tabs->setCurrentIndex(0);
    bind_analyze_shortcut();
    if (!report_pages) build_all_panels();
    return reports_frame;
}

QFrame* TarvelinApp::build_status_bar(QWidget* parent) {
    QFrame* status_bar = make_frame(parent, LOOK_ALT);
    status_bar->setObjectName(QStringLiteral("status_bar"));
    QHBoxLayout* status_layout = row_layout(status_bar, QMargins(16, 6, 16, 6));
    status_bar_label = make_label(status_text, status_bar, LOOK_ALT);
    status_bar_label->setObjectName(QStringLiteral("status_bar_label"));
    status_bar_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status_layout->addWidget(status_bar_label, 1);
    check_progress = new QProgressBar(status_bar);
    check_progress->setObjectName(QStringLiteral("check_progress"));
    check_progress->setTextVisible(false);
    check_progress->setMaximumWidth(240);
    check_progress->setMaximumHeight(12);
    check_progress->hide();
    status_layout->addWidget(check_progress);
    return status_bar;
}

void TarvelinApp::build_panel(ReportTab tab) {
    const auto index = static_cast<int>(tab);
    if (panel_built[static_cast<std::size_t>(index)]) return;
    panel_built[static_cast<std::size_t>(index)] = true;
    QWidget* placeholder = report_tabs->widget(index);
    QWidget* parent = report_pages ? static_cast<QWidget*>(report_pages) : report_tabs;
    QFrame* panel = nullptr;
    switch (tab) {
    case ReportTab::Summary: panel = summary_tab = new SummaryPanel(parent); break;
    case ReportTab::Technical: panel = tech_tab = new TechnicalPanel(parent); break;
    case ReportTab::Rhythm: panel = rhythm_tab = new RhythmPanel(parent); break;
    case ReportTab::Metre: panel = verse_tab = new VersePanel(parent); break;
    case ReportTab::Editor: panel = editor_tab = new StylePanel(parent); break;
    case ReportTab::Issues: panel = issues_tab = new IssuesPanel(parent); break;
    case ReportTab::Corpus: panel = corpus_tab = new CorpusPanel(parent); break;
    }
    panel->setObjectName(placeholder->objectName());
    if (report_pages) {
        // Swapped in the stack itself, its signals held: the tab widget drops
        // the tab of any page taken out, and the tab keeps its place, label
        // and being current.
        const QSignalBlocker hold(report_pages);
        report_pages->insertWidget(index, panel);
        report_pages->removeWidget(placeholder);
        report_pages->setCurrentIndex(report_tabs->currentIndex());
    } else {
        const QSignalBlocker hold(report_tabs);
        const int current = report_tabs->currentIndex();
        report_tabs->removeTab(index);
        report_tabs->insertTab(index, panel, REPORT_TAB_PAGES[static_cast<std::size_t>(index)].label);
        report_tabs->setCurrentIndex(current);
    }
    delete placeholder;
    // A panel built now joins the focus chain at its end, after the status
    // bar, which takes no focus: Tab still goes from the tab row into the
    // page shown, and only one page is ever shown.
    if (shortcuts) bind_shortcuts_recursive(panel, shortcuts);
    connect_panel(tab);
}

void TarvelinApp::build_all_panels() {
    for (int index = 0; index < report_tabs->count(); ++index) build_panel(static_cast<ReportTab>(index));
}

void TarvelinApp::connect_panel(ReportTab tab) {
    switch (tab) {
    case ReportTab::Summary:
        connect(summary_tab, &SummaryPanel::lineSelected, this, &TarvelinApp::on_summary_line_selected);
        break;
    case ReportTab::Technical:
        connect(tech_tab, &TechnicalPanel::addWordRequested, this, &TarvelinApp::add_word_to_dictionary);
        connect(tech_tab, &TechnicalPanel::remarkSelected, this, &TarvelinApp::on_technical_remark_selected);
        break;
    case ReportTab::Rhythm:
    case ReportTab::Editor:
        break;
    case ReportTab::Metre:
        connect(verse_tab, &VersePanel::lineSelected, this, &TarvelinApp::on_verse_line_selected);
        connect(verse_tab, &VersePanel::breakDecisionRequested, this, &TarvelinApp::save_break_decision);
        connect(verse_tab, &VersePanel::copyWithStressesRequested, this, &TarvelinApp::copy_with_stresses);
        connect(verse_tab, &VersePanel::stressAtCursorRequested, this, &TarvelinApp::set_stress_at_cursor);
        connect(verse_tab, &VersePanel::removeStressRequested, this, &TarvelinApp::remove_stress_at_cursor);
        break;
    case ReportTab::Issues:
        connect(issues_tab, &IssuesPanel::remarkSelected, this, &TarvelinApp::on_issue_selected);
        connect(issues_tab, &IssuesPanel::decisionRequested, this,
                [this](const QString& remark_id, Decision decision) {
                    (void)save_issue_decision(remark_id, decision);
                });
        connect(issues_tab, &IssuesPanel::addToDictionaryRequested, this, &TarvelinApp::add_remark_to_dictionary);
        connect(issues_tab, &IssuesPanel::filterChanged, this, &TarvelinApp::on_issue_filter_changed);
        break;
    case ReportTab::Corpus:
        connect(corpus_tab, &CorpusPanel::saveRequested, this, &TarvelinApp::save_current_text);
        connect(corpus_tab, &CorpusPanel::refreshRequested, this, [this] { corpus_commands().refresh(); });
        connect(corpus_tab, &CorpusPanel::clearRequested, this, [this] { corpus_commands().clear(); });
        // The list is read with its panel.
        corpus_commands_ = std::make_unique<CorpusCommands>(*corpus_manager, *corpus_tab, *message_boxes_,
                                                            [this](const QString& text) { set_status(text); });
        corpus_commands_->refresh();
        break;
    }
}

void TarvelinApp::set_status(const QString& text) {
    if (!status_label || !status_bar_label) return;
    status_text = text;
    status_label->setText(text);
    status_bar_label->setText(text);
}

void TarvelinApp::show_startup_warning() {
    const std::optional<std::u32string> warning = check_runner->startup_warning();
    if (message_boxes_->warning_with_check_box(LANGUAGETOOL_UNAVAILABLE, warning ? to_qstring(*warning) : QString(),
                                               QStringLiteral("Больше не показывать")))
        settings->set_languagetool_warning_hidden(true);
}

const EditorText& TarvelinApp::editor_text() const {
    if (!editor_text_cache) editor_text_cache = read_editor_text(*text_input->document());
    return *editor_text_cache;
}

std::optional<bool> TarvelinApp::add_to_dictionary(const std::u32string& word) {
    try {
        return user_dictionary->add_word(word);
    } catch (const std::exception& error) {
        message_boxes().warning(QStringLiteral("Не удалось обновить словарь"),
                                QStringLiteral("Запись в user_dictionary.json не выполнена.\n\n%1")
                                    .arg(QString::fromUtf8(error.what())));
        return std::nullopt;
    }
}

void TarvelinApp::save_current_text() { corpus_commands().save_text(editor_text().text); }

void TarvelinApp::report_set_aside(const DamagedFileSetAside& set_aside) {
    const QString name = QString::fromStdString(set_aside.new_file.filename().string());
    message_boxes().warning(
        QStringLiteral("Повреждённый файл сохранён отдельно"),
        QStringLiteral("Файл %1 был повреждён (%2), и программа не смогла его прочитать.\n\nЕго прежнее содержимое "
                       "сохранено в файле:\n%3\n\nНа его месте записан новый файл:\n%4")
            .arg(name, QString::fromStdString(set_aside.problem),
                 QString::fromStdString(set_aside.kept_aside.string()),
                 QString::fromStdString(set_aside.new_file.string())));
}

}  // namespace tarvelin::gui

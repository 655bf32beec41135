#include "gui/main_window.h"
#include "gui/layout_helpers.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "analysis/user_dictionary.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "gui/weighted_splitter.h"
#include "storage/feedback_manager.h"
#include "storage/paths.h"

namespace tarvelin::gui {

namespace {

constexpr int WINDOW_WIDTH = 1180;
constexpr int WINDOW_HEIGHT = 760;
constexpr int MIN_WINDOW_WIDTH = 1050;
constexpr int MIN_WINDOW_HEIGHT = 700;
constexpr int STARTUP_WARNING_DELAY_MS = 250;

const QString STATUS_READY = QStringLiteral("Готово");
const QString LANGUAGETOOL_UNAVAILABLE = QStringLiteral("LanguageTool недоступен");
const QString DETAILS_INITIAL_TEXT = QStringLiteral("Выберите замечание или подсвеченную строку.");

}  // namespace

TarvelinApp::TarvelinApp(QWidget* root_window, TarvelinAppServices services)
    : QObject(root_window), root(root_window), message_boxes_(std::move(services.message_boxes)) {
    if (!message_boxes_) message_boxes_ = std::make_unique<QtMessageBoxes>(root);

    // 1. The window itself.
    root->setObjectName(QStringLiteral("tarvelin_root"));
    root->setWindowTitle(QStringLiteral("Tarvelin"));
    root->resize(WINDOW_WIDTH, WINDOW_HEIGHT);
    root->setMinimumSize(MIN_WINDOW_WIDTH, MIN_WINDOW_HEIGHT);

    // 2. The spelling back-ends start synchronously, before any widget exists.
    spelling_analyzer = services.make_spelling_analyzer ? services.make_spelling_analyzer()
                                                        : std::make_unique<SpellingAnalyzer>();

    // 3. The stores only remember their paths here. The paths themselves rest
    // on the home directory, which may be missing.
    const DataPaths* paths = nullptr;
    try {
        paths = &data_paths();
    } catch (const std::exception& error) {
        message_boxes_->error(QStringLiteral("Папка данных недоступна"),
                              QStringLiteral("Не удалось определить папку для данных Tarvelin.\n\nПричина: %1\n\n"
                                             "Программа будет закрыта.")
                                  .arg(QString::fromUtf8(error.what())));
        throw StartupError(error.what());
    }
    // Every write takes the data folder's lock for itself (never for the
    // window's lifetime); a damaged file set aside is shown to the author.
    StoreOptions store_options;
    store_options.on_set_aside = [this](const DamagedFileSetAside& set_aside) { _report_set_aside(set_aside); };
    user_dictionary =
        std::make_unique<UserDictionaryManager>(paths->USER_DICTIONARY_PATH, current_local_time, store_options);
    corpus_manager = std::make_unique<CorpusManager>(paths->CORPUS_PATH, current_local_time, store_options);
    feedback_manager = std::make_unique<FeedbackManager>(paths->FEEDBACK_PATH, current_local_time, store_options);

    // 4. No result, no visible categories, no selection, no corpus yet: the
    // members start that way.

    // 5. Nothing may read a data file before the folder is prepared.
    try {
        _ensure_data_files();
    } catch (const std::exception& error) {
        message_boxes_->error(QStringLiteral("Папка данных недоступна"),
                              QStringLiteral("Не удалось подготовить папку для данных Tarvelin:\n%1\n\nПричина: %2\n\n"
                                             "Программа будет закрыта.")
                                  .arg(QString::fromStdString(paths->DATA_DIR.string()),
                                       QString::fromUtf8(error.what())));
        throw StartupError(error.what());
    }

    // 6.-9.
    _setup_style();
    _create_widgets();
    configure_highlight_tags();
    _bind_shortcuts();

    // 10. Connected only now, so that adding the tabs did not run the handler.
    connect(notebook, &QTabWidget::currentChanged, this, [this] { on_tab_changed(); });
    connect(text_input, &PoemEditor::first_button_pressed, this, [this](QPoint point) { on_text_click(point); });
    // The modified notification reaches the handler through the event loop,
    // after the handler that changed the text has returned.
    connect(text_input->document(), &QTextDocument::modificationChanged, this, [this] { on_text_modified(); },
            Qt::QueuedConnection);

    // 11.
    text_input->document()->setModified(false);

    // 12.
    refresh_corpus_list();

    // 13.
    const std::optional<std::u32string>& warning = spelling_analyzer->startup_warning();
    if (warning && !warning->empty()) {
        _set_status(LANGUAGETOOL_UNAVAILABLE);
        QTimer::singleShot(STARTUP_WARNING_DELAY_MS, this, &TarvelinApp::_show_startup_warning);
    } else {
        _set_status(STATUS_READY);
    }
}

TarvelinApp::~TarvelinApp() = default;

void TarvelinApp::_ensure_data_files() { initialize_user_data_dir(); }

void TarvelinApp::_setup_style() {
    // Fusion draws every colour the style sheet gives, on every platform.
    if (QApplication::style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = root->palette();
    palette.setColor(QPalette::Window, theme_colour(THEME.bg));
    palette.setColor(QPalette::WindowText, theme_colour(THEME.text));
    root->setPalette(palette);
    root->setFont(make_font(FONTS.ui));
    root->setStyleSheet(build_style_sheet());
}

void TarvelinApp::_create_widgets() {
    // Shell: the container above the status bar.
    QVBoxLayout* shell = column_layout(root);

    QFrame* container = make_frame(root);
    container->setObjectName(QStringLiteral("container"));
    QVBoxLayout* container_layout = column_layout(container, QMargins(16, 16, 16, 16));
    shell->addWidget(container, 1);

    // Top bar: the header at the left, the status line at the right.
    QFrame* top_bar = make_frame(container);
    QHBoxLayout* top_layout = row_layout(top_bar);
    top_layout->addWidget(make_label(QStringLiteral("Tarvelin"), top_bar, LOOK_HEADER));
    top_layout->addStretch(1);
    top_layout->addSpacing(12);
    status_label = make_label(status_text, top_bar, LOOK_MUTED);
    status_label->setObjectName(QStringLiteral("status_label"));
    top_layout->addWidget(status_label);
    container_layout->addWidget(top_bar);
    container_layout->addSpacing(12);

    // Toolbar.
    QFrame* toolbar = make_frame(container);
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
    analyze_button = add_button(QStringLiteral("Проверить текст"), "analyze_button", LOOK_PRIMARY,
                                &TarvelinApp::analyze_text);
    paste_button = add_button(QStringLiteral("Вставить из буфера"), "paste_button", nullptr,
                              &TarvelinApp::paste_from_clipboard);
    clear_button = add_button(QStringLiteral("Очистить текст"), "clear_button", nullptr, &TarvelinApp::clear_text);
    save_button = add_button(QStringLiteral("Сохранить в корпус"), "save_button", nullptr,
                             &TarvelinApp::save_current_text);
    toolbar_layout->addStretch(1);
    container_layout->addWidget(toolbar);
    container_layout->addSpacing(12);

    // Content: editor side and reports side, 3 : 2.
    content_splitter = new WeightedSplitter(Qt::Horizontal, container);
    content_splitter->setObjectName(QStringLiteral("content_splitter"));
    content_splitter->setChildrenCollapsible(false);
    container_layout->addWidget(content_splitter, 1);

    QFrame* editor_frame = make_frame(content_splitter);
    editor_frame->setObjectName(QStringLiteral("editor_frame"));
    QVBoxLayout* editor_frame_layout = column_layout(editor_frame, QMargins(0, 0, 10, 0));
    editor_splitter = new WeightedSplitter(Qt::Vertical, editor_frame);
    editor_splitter->setObjectName(QStringLiteral("editor_splitter"));
    editor_splitter->setChildrenCollapsible(false);
    editor_frame_layout->addWidget(editor_splitter);

    QFrame* text_frame = make_frame(editor_splitter);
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

    QFrame* explanation_area = make_frame(editor_splitter, LOOK_ALT);
    explanation_area->setObjectName(QStringLiteral("explanation_area"));
    QVBoxLayout* explanation_layout = column_layout(explanation_area, QMargins(10, 10, 10, 10));
    QLabel* explanation_label = make_label(QStringLiteral("Пояснение"), explanation_area, LOOK_ALT);
    explanation_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    explanation_layout->addWidget(explanation_label);
    explanation_layout->addSpacing(4);
    QFrame* explanation_body = make_frame(explanation_area, LOOK_ALT);
    QHBoxLayout* body_layout = row_layout(explanation_body);
    highlight_details = new TextView(explanation_body);
    highlight_details->setObjectName(QStringLiteral("highlight_details"));
    highlight_details->setProperty(LOOK_PROPERTY, QString::fromLatin1(LOOK_DETAILS));
    highlight_details->setFont(make_font(FONTS.ui));
    highlight_details->setReadOnly(true);
    highlight_details->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    highlight_details->document()->setDocumentMargin(0);
    highlight_details->set_caret_colour(theme_colour(THEME.accent));
    highlight_details->set_preferred_lines(4);
    // The scroll bar stands beside the panel at full height, also when the
    // text fits.
    highlight_details->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    body_layout->addWidget(highlight_details, 1);
    explanation_layout->addWidget(explanation_body, 1);
    _set_report(highlight_details, DETAILS_INITIAL_TEXT);

    QFrame* reports_frame = make_frame(content_splitter);
    reports_frame->setObjectName(QStringLiteral("reports_frame"));
    QVBoxLayout* reports_layout = column_layout(reports_frame, QMargins(10, 0, 0, 0));
    notebook = new QTabWidget(reports_frame);
    notebook->setObjectName(QStringLiteral("notebook"));
    notebook->setDocumentMode(true);
    // Every tab label stays readable: the reports side is never narrower than
    // the row of tabs.
    notebook->setUsesScrollButtons(false);
    notebook->tabBar()->setDrawBase(false);
    notebook->tabBar()->setExpanding(false);
    reports_layout->addWidget(notebook);

    content_splitter->addWidget(editor_frame);
    content_splitter->addWidget(reports_frame);
    content_splitter->set_weights({3, 2});
    editor_splitter->addWidget(text_frame);
    editor_splitter->addWidget(explanation_area);
    editor_splitter->set_weights({5, 1});

    // All six tabs first, then their contents in the same order.
    const auto add_tab = [&](QFrame*& frame, const char* object_name, const QString& label) {
        frame = make_frame(notebook);
        frame->setObjectName(QString::fromLatin1(object_name));
        column_layout(frame, QMargins(10, 10, 10, 10));
        notebook->addTab(frame, label);
    };
    add_tab(summary_tab, "summary_tab", QStringLiteral("Сводка"));
    add_tab(tech_tab, "tech_tab", QStringLiteral("Техника"));
    add_tab(rhythm_tab, "rhythm_tab", QStringLiteral("Ритмика"));
    add_tab(editor_tab, "editor_tab", QStringLiteral("Редактор"));
    add_tab(issues_tab, "issues_tab", QStringLiteral("Замечания"));
    add_tab(corpus_tab, "corpus_tab", QStringLiteral("Корпус"));
    _build_summary_tab();
    _build_tech_tab();
    _build_rhythm_tab();
    _build_editor_tab();
    _build_issues_tab();
    _build_corpus_tab();
    notebook->setCurrentIndex(0);

    // Status bar.
    QFrame* status_bar = make_frame(root, LOOK_ALT);
    status_bar->setObjectName(QStringLiteral("status_bar"));
    QHBoxLayout* status_layout = row_layout(status_bar, QMargins(16, 6, 16, 6));
    status_bar_label = make_label(status_text, status_bar, LOOK_ALT);
    status_bar_label->setObjectName(QStringLiteral("status_bar_label"));
    status_bar_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    status_layout->addWidget(status_bar_label, 1);
    shell->addWidget(status_bar);

    // The editor and the explanation area start at their natural heights; the
    // width is shared out by weight alone.
    editor_splitter->set_natural_sizes({text_frame->sizeHint().height(), explanation_area->sizeHint().height()});
}

TextView* TarvelinApp::_create_report_text(QWidget* parent, std::optional<int> height, const FontSpec& font) {
    auto* view = new TextView(parent);
    view->setProperty(LOOK_PROPERTY, QString::fromLatin1(LOOK_REPORT));
    view->setFont(make_font(font));
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->document()->setDocumentMargin(0);
    view->set_caret_colour(theme_colour(THEME.accent));
    view->set_preferred_lines(height);
    auto* layout = qobject_cast<QBoxLayout*>(parent->layout());
    if (!layout) layout = column_layout(parent);
    layout->addWidget(view, 1);
    return view;
}

void TarvelinApp::_set_report(QTextEdit* view, const QString& text) {
    // Replaced whole; the user's read-only view is written only by the program.
    view->setPlainText(text);
}

void TarvelinApp::_set_status(const QString& text) {
    if (!status_label || !status_bar_label) return;
    status_text = text;
    status_label->setText(text);
    status_bar_label->setText(text);
}

void TarvelinApp::_show_startup_warning() {
    const std::optional<std::u32string>& warning = spelling_analyzer->startup_warning();
    message_boxes_->warning(LANGUAGETOOL_UNAVAILABLE, warning ? to_qstring(*warning) : QString());
}

EditorText TarvelinApp::editor_text() const { return read_editor_text(*text_input->document()); }

std::optional<bool> TarvelinApp::_add_to_dictionary(const std::u32string& word) {
    try {
        return user_dictionary->add_word(word);
    } catch (const std::exception& error) {
        message_boxes().warning(QStringLiteral("Не удалось обновить словарь"),
                                QStringLiteral("Запись в user_dictionary.json не выполнена.\n\n%1")
                                    .arg(QString::fromUtf8(error.what())));
        return std::nullopt;
    }
}

void TarvelinApp::_report_set_aside(const DamagedFileSetAside& set_aside) {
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

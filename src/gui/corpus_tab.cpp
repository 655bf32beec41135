// The tab "Корпус": the saved poems with a preview, saving the editor's text,
// reloading and clearing the corpus.
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QVBoxLayout>

#include <optional>

#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"

namespace tarvelin::gui {

namespace {

const QString CORPUS_EMPTY_TEXT = QStringLiteral("Корпус пока пуст.");
constexpr int CORPUS_LIST_WIDTH_CHARS = 38;

// The list asks for its width in characters of its font; in a narrow pane it
// may shrink to half of that.
class CorpusList : public QListWidget {
public:
    using QListWidget::QListWidget;
    [[nodiscard]] QSize sizeHint() const override {
        return {width_for(CORPUS_LIST_WIDTH_CHARS), QListWidget::sizeHint().height()};
    }
    [[nodiscard]] QSize minimumSizeHint() const override {
        return {width_for(CORPUS_LIST_WIDTH_CHARS / 2), QListWidget::minimumSizeHint().height()};
    }

private:
    [[nodiscard]] int width_for(int characters) const {
        return characters * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 2 * frameWidth() + 8;
    }
};

QString corpus_line(const CorpusEntry& entry) {
    return to_qstring(entry.created_at) + QStringLiteral(" | ") + to_qstring(entry.title);
}

// What the preview says instead of "empty" when the file holds something the
// program could not read: the author's poems may well be in it.
QString unreadable_corpus_text(const CorpusListing& listing, const std::filesystem::path& path) {
    const QString file = QString::fromStdString(path.string());
    const QString problem = QString::fromStdString(listing.problem);
    if (listing.state == StoredFileState::refused)
        return QStringLiteral("Корпус не прочитан: %1.\n\nФайл: %2\n\nПрограмма оставляет его как есть и не "
                              "записывает в него.")
            .arg(problem, file);
    return QStringLiteral("Файл корпуса повреждён и не прочитан: %1.\n\nФайл: %2\n\nСохранённые в нём тексты не "
                          "потеряны: при следующей записи в корпус файл будет сохранён отдельно, рядом с новым.")
        .arg(problem, file);
}

QString write_failure_text(const std::exception& error) {
    return QStringLiteral("Запись в author_corpus.json не выполнена.\n\n%1").arg(QString::fromUtf8(error.what()));
}

}  // namespace

void TarvelinApp::_build_corpus_tab() {
    auto* tab_layout = qobject_cast<QVBoxLayout*>(corpus_tab->layout());

    auto* buttons = new QFrame(corpus_tab);
    auto* buttons_layout = new QHBoxLayout(buttons);
    buttons_layout->setContentsMargins(0, 0, 0, 0);
    buttons_layout->setSpacing(0);
    const auto add_button = [&](const QString& text, const char* object_name, void (TarvelinApp::*command)(),
                                int space_after) {
        auto* button = new QPushButton(text, buttons);
        button->setObjectName(QString::fromLatin1(object_name));
        connect(button, &QPushButton::clicked, this, [this, command] { (this->*command)(); });
        buttons_layout->addWidget(button);
        if (space_after > 0) buttons_layout->addSpacing(space_after);
    };
    add_button(QStringLiteral("Сохранить текущий текст"), "corpus_save_button", &TarvelinApp::save_current_text, 8);
    add_button(QStringLiteral("Обновить список"), "corpus_refresh_button", &TarvelinApp::refresh_corpus_list, 8);
    add_button(QStringLiteral("Очистить корпус"), "corpus_clear_button", &TarvelinApp::clear_corpus, 0);
    buttons_layout->addStretch(1);
    tab_layout->addWidget(buttons);
    tab_layout->addSpacing(10);

    auto* split = new QFrame(corpus_tab);
    auto* split_layout = new QHBoxLayout(split);
    split_layout->setContentsMargins(0, 0, 0, 0);
    split_layout->setSpacing(0);
    tab_layout->addWidget(split, 1);

    auto* left = new QFrame(split);
    auto* left_layout = new QVBoxLayout(left);
    left_layout->setContentsMargins(0, 0, 0, 0);
    left_layout->setSpacing(0);
    auto* list_label = new QLabel(QStringLiteral("Сохранённые тексты"), left);
    list_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    left_layout->addWidget(list_label);
    left_layout->addSpacing(6);
    corpus_listbox = new CorpusList(left);
    corpus_listbox->setObjectName(QStringLiteral("corpus_listbox"));
    corpus_listbox->setSelectionMode(QAbstractItemView::SingleSelection);
    corpus_listbox->setFont(make_font(FONTS.ui));
    // Like a list box of a fixed width in characters: longer lines are cut.
    corpus_listbox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    left_layout->addWidget(corpus_listbox, 1);
    split_layout->addWidget(left, 0);
    split_layout->addSpacing(10);

    auto* right = new QFrame(split);
    auto* right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    right_layout->setSpacing(0);
    auto* preview_label = new QLabel(QStringLiteral("Просмотр"), right);
    preview_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    right_layout->addWidget(preview_label);
    right_layout->addSpacing(6);
    corpus_preview = _create_report_text(right);
    corpus_preview->setObjectName(QStringLiteral("corpus_preview"));
    split_layout->addWidget(right, 1);

    connect(corpus_listbox, &QListWidget::itemSelectionChanged, this, [this] { on_corpus_select(); });
}

void TarvelinApp::save_current_text() {
    const std::u32string text = strip(editor_text().text);
    if (text.empty()) {
        message_boxes().information(QStringLiteral("Нет текста"),
                                    QStringLiteral("Сначала добавьте текст, который нужно сохранить."));
        return;
    }
    CorpusEntry entry;
    try {
        entry = corpus_manager->save_text(text);
    } catch (const std::exception& error) {
        // Nothing was saved: the list, the preview and the status line stay.
        message_boxes().warning(QStringLiteral("Не удалось сохранить текст"), write_failure_text(error));
        return;
    }
    refresh_corpus_list();
    _set_status(QStringLiteral("Сохранено в корпус"));
    message_boxes().information(QStringLiteral("Текст сохранён"),
                                QStringLiteral("Текст добавлен в корпус:\n") + to_qstring(entry.title));
}

void TarvelinApp::refresh_corpus_list() {
    std::vector<CorpusEntry> entries;
    std::optional<QString> unreadable;
    try {
        CorpusListing listing = corpus_manager->list();
        if (listing.state == StoredFileState::damaged || listing.state == StoredFileState::refused)
            unreadable = unreadable_corpus_text(listing, corpus_manager->path);
        entries = std::move(listing.entries);
    } catch (const std::exception& error) {
        // Reading yields an empty list; only creating a missing folder or file
        // can fail here.
        message_boxes().warning(QStringLiteral("Не удалось открыть корпус"),
                                QStringLiteral("Файл author_corpus.json недоступен.\n\n%1")
                                    .arg(QString::fromUtf8(error.what())));
    }
    corpus_entries = std::move(entries);

    {
        // Only the user's choice raises the list's notification; the preview
        // of a reload is written by the direct call below.
        const QSignalBlocker blocker(corpus_listbox);
        corpus_listbox->clear();
        for (const CorpusEntry& entry : corpus_entries) corpus_listbox->addItem(corpus_line(entry));
        if (!corpus_entries.empty()) corpus_listbox->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    }
    if (!corpus_entries.empty())
        on_corpus_select();
    else
        _set_report(corpus_preview, unreadable.value_or(CORPUS_EMPTY_TEXT));
}

void TarvelinApp::on_corpus_select() {
    const QList<QListWidgetItem*> selected = corpus_listbox->selectedItems();
    if (selected.isEmpty()) return;
    const int row = corpus_listbox->row(selected.front());
    if (row < 0 || static_cast<std::size_t>(row) >= corpus_entries.size()) return;
    const CorpusEntry& entry = corpus_entries[static_cast<std::size_t>(row)];
    const QStringList lines{
        QStringLiteral("Название: ") + to_qstring(entry.title),
        QStringLiteral("Создано: ") + to_qstring(entry.created_at),
        QStringLiteral("ID: ") + to_qstring(entry.entry_id),
        QString(),
        to_qstring(entry.text),
    };
    _set_report(corpus_preview, lines.join(QLatin1Char('\n')));
}

void TarvelinApp::clear_corpus() {
    if (!message_boxes().ask_yes_no(
            QStringLiteral("Подтверждение"),
            QStringLiteral("Очистить локальный корпус? Это действие удалит список сохранённых текстов.")))
        return;
    try {
        corpus_manager->clear();
    } catch (const std::exception& error) {
        message_boxes().warning(QStringLiteral("Не удалось очистить корпус"), write_failure_text(error));
        return;
    }
    refresh_corpus_list();
}

}  // namespace tarvelin::gui

// The window's corpus commands: saving the editor's text, reloading and
// clearing the corpus; CorpusPanel shows the result.
#include <exception>
#include <optional>

#include "gui/corpus_panel.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"

namespace tarvelin::gui {

namespace {

QString write_failure_text(const std::exception& error) {
    return QStringLiteral("Запись в author_corpus.json не выполнена.\n\n%1").arg(QString::fromUtf8(error.what()));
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

}  // namespace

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
    set_status(QStringLiteral("Сохранено в корпус"));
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
    corpus_tab->show_entries(std::move(entries), std::move(unreadable));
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

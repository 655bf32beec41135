/*
 * Carries out the corpus tab's save, reload and clear requests against CorpusManager and reports
 * each failure in a message box. A successful save or clear ends with refresh, which rereads the
 * file and hands the entries, plus a note when the file is unreadable, to the panel. Exceptions
 * from the manager are caught in every command.
 */
#include "gui/corpus_commands.h"

#include <exception>
#include <optional>
#include <utility>

#include "gui/corpus_panel.h"
#include "gui/message_boxes.h"
#include "gui/messages.h"
#include "gui/qt_text.h"
#include "storage/corpus_manager.h"
#include "text/lines.h"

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
    // A refused file is promised to stay untouched; a damaged one is promised to be set aside at
    // the next write, so its texts are not lost.
    if (listing.state == StoredFileState::refused)
        return QStringLiteral("Корпус не прочитан: %1.\n\nФайл: %2\n\nПрограмма оставляет его как есть и не "
                              "записывает в него.")
            .arg(problem, file);
    return QStringLiteral("Файл корпуса повреждён и не прочитан: %1.\n\nФайл: %2\n\nСохранённые в нём тексты не "
                          "потеряны: при следующей записи в корпус файл будет сохранён отдельно, рядом с новым.")
        .arg(problem, file);
}

}  // namespace

CorpusCommands::CorpusCommands(CorpusManager& corpus, CorpusPanel& panel, MessageBoxes& boxes,
                               std::function<void(const QString&)> set_status)
    : corpus_(corpus), panel_(panel), boxes_(boxes), set_status_(std::move(set_status)) {}

void CorpusCommands::save_text(const std::u32string& editor_text) {
    const std::u32string text = strip(editor_text);
    // Text that is blank after stripping is refused with a notice, and nothing is written.
    if (text.empty()) {
        boxes_.information(NO_TEXT_TITLE,
                                    QStringLiteral("Сначала добавьте текст, который нужно сохранить."));
        return;
    }
    CorpusEntry entry;
    try {
        // When this throws, nothing was saved, so the panel and status line stay as they were.
        entry = corpus_.save_text(text);
    } catch (const std::exception& error) {
        // Nothing was saved: the list, the preview and the status line stay.
        boxes_.warning(QStringLiteral("Не удалось сохранить текст"), write_failure_text(error));
        return;
    }
    // The list is refreshed before the notice appears, so the new entry already shows behind the
    // dialog.
    refresh();
    set_status_(QStringLiteral("Сохранено в корпус"));
    boxes_.information(QStringLiteral("Текст сохранён"),
                                QStringLiteral("Текст добавлен в корпус:\n") + to_qstring(entry.title));
}

void CorpusCommands::refresh() {
    std::vector<CorpusEntry> entries;
    std::optional<QString> unreadable;
    try {
        CorpusListing listing = corpus_.list();
        // A damaged or refused file still yields the listing's entries, usually none, together
        // with the explanation for the preview.
        if (listing.state == StoredFileState::damaged || listing.state == StoredFileState::refused)
            unreadable = unreadable_corpus_text(listing, corpus_.path);
        entries = std::move(listing.entries);
    } catch (const std::exception& error) {
        // Reading yields an empty list; only creating a missing folder or file
        // can fail here.
        boxes_.warning(QStringLiteral("Не удалось открыть корпус"),
                                QStringLiteral("Файл author_corpus.json недоступен.\n\n%1")
                                    .arg(QString::fromUtf8(error.what())));
    }
    // Also reached after an exception, with no entries and no note, so the preview falls back to
    // its empty-corpus text.
    panel_.show_entries(std::move(entries), std::move(unreadable));
}

void CorpusCommands::clear() {
    // Declining the question leaves the corpus and the panel untouched.
    if (!boxes_.ask_yes_no(
            CONFIRMATION_TITLE,
            QStringLiteral("Очистить локальный корпус? Это действие удалит список сохранённых текстов.")))
        return;
    try {
        corpus_.clear();
    } catch (const std::exception& error) {
        boxes_.warning(QStringLiteral("Не удалось очистить корпус"), write_failure_text(error));
        return;
    }
    // The list is refreshed only after a successful clear.
    refresh();
}

}  // namespace tarvelin::gui

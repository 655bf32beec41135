// The author's files and the draft: Ctrl+O, Ctrl+S, Ctrl+Shift+S, files
// dropped on the editor, the title with the file's name and its unsaved mark,
// and the draft of the editor's text kept in the data folder.
#include <chrono>
#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include "gui/editor_marks.h"
#include "gui/main_window.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "text/lines.h"
#include "gui/window_settings.h"
#include "storage/draft_store.h"
#include "storage/file_io.h"
#include "storage/text_file.h"

namespace tarvelin::gui {

namespace {

const QString PROGRAM_NAME = QStringLiteral("Tarvelin");
const QString SAVE_CHANGES = QStringLiteral("Сохранить изменения?");
const QString UNTITLED_FILE_NAME = QStringLiteral("Без названия.txt");
// Typing pauses this long before the draft is written.
constexpr int DRAFT_DELAY_MS = 1000;
// The draft may wait a while for the data folder's lock, never as long as a
// save the author asked for.
constexpr std::chrono::milliseconds DRAFT_LOCK_WAIT{2000};

std::filesystem::path to_path(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString file_name(const QString& path) { return QFileInfo(path).fileName(); }

// The reason alone where the storage gives one, without the path the message
// names already.
QString reason_of(const std::exception& error) {
    if (const auto* storage = dynamic_cast<const StorageError*>(&error))
        if (!storage->description().empty()) return QString::fromStdString(storage->description());
    return QString::fromUtf8(error.what());
}

QString write_draft(DraftStore& store, const std::u32string& text, std::chrono::milliseconds lock_wait) {
    try {
        store.save(text, lock_wait);
        return {};
    } catch (const std::exception& error) {
        return reason_of(error);
    }
}

// The editor's text as read_editor_text gives it, from the document's raw
// characters: the separators between paragraphs become line feeds.
std::u32string draft_text(QString raw) {
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return to_u32(raw);
}

// Line breaks of a file as the editor keeps them: CR LF and a lone CR become
// a line feed (the editor would make a CR a line of its own).
QString with_line_feeds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

}  // namespace

void TarvelinApp::bind_file_shortcuts() {
    // Qt::CTRL is Command on macOS.
    const auto bind = [this](QKeyCombination keys, const char* name, auto command) {
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setObjectName(QString::fromLatin1(name));
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, command);
    };
    bind(Qt::CTRL | Qt::Key_O, "open_shortcut", [this] { open_file_from_dialog(); });
    bind(Qt::CTRL | Qt::Key_S, "save_shortcut", [this] { (void)save_file(); });
    bind(Qt::CTRL | Qt::SHIFT | Qt::Key_S, "save_as_shortcut", [this] { (void)save_file_as(); });

    // Queued: the drag's source is not kept waiting while a question is open.
    connect(text_input, &PoemEditor::file_dropped, this, &TarvelinApp::open_file, Qt::QueuedConnection);
}

void TarvelinApp::open_file_from_dialog() {
    QString folder = settings->last_folder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    const QString path = file_dialogs_->open_file_name(folder);
    if (!path.isEmpty()) open_file(path);
}

void TarvelinApp::open_file(const QString& path) {
    if (settle_unsaved_changes(true) == SaveChoice::cancel) return;
    // The bytes stay at hand: a guessed encoding may be changed, and the
    // original kept before the first save over it.
    std::string bytes;
    DecodedText decoded;
    try {
        bytes = read_regular_file(to_path(path));
        std::string reason;
        std::optional<DecodedText> read = decode_text(bytes, reason);
        if (!read) throw StorageError(std::make_error_code(std::errc::illegal_byte_sequence), to_path(path), reason);
        decoded = std::move(*read);
    } catch (const std::exception& error) {
        message_boxes().error(QStringLiteral("Не удалось открыть файл"),
                              QStringLiteral("Файл «%1» не открыт: %2.\n\n%3")
                                  .arg(file_name(path), reason_of(error), QDir::toNativeSeparators(path)));
        return;
    }
    show_file_text(path, decoded.text);
    note_file_encoding(path, bytes, decoded);
}

void TarvelinApp::show_file_text(const QString& path, const std::u32string& text) {
    forget_result();
    marks->clear();
    show_highlight_details(std::nullopt, {});
    // Through a cursor, so that the lines keep the editor's spacing; the
    // previous text was saved or given up, so no undo leads back to it.
    QTextDocument* document = text_input->document();
    QTextCursor everything(document);
    everything.select(QTextCursor::Document);
    everything.insertText(with_line_feeds(to_qstring(text)));
    document->clearUndoRedoStacks();
    text_input->moveCursor(QTextCursor::Start);

    const QFileInfo file(path);
    current_file = file.absoluteFilePath();
    setWindowModified(false);
    update_title();
    settings->set_last_folder(file.absolutePath());
}

bool TarvelinApp::save_file() {
    if (!current_file) return save_file_as();
    return write_file(*current_file);
}

bool TarvelinApp::save_file_as() {
    QString folder = settings->last_folder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    const QString proposed = current_file ? *current_file : QDir(folder).filePath(UNTITLED_FILE_NAME);
    const QString path = file_dialogs_->save_file_name(proposed);
    if (path.isEmpty()) return false;
    if (!write_file(path)) return false;
    settings->set_last_folder(QFileInfo(path).absolutePath());
    return true;
}

bool TarvelinApp::write_file(const QString& path) {
    const std::optional<QString> original_note = keep_original_before_overwrite(path);
    if (!original_note) return false;
    try {
        write_text_file(to_path(path), editor_text().text);
    } catch (const std::exception& error) {
        message_boxes().error(QStringLiteral("Не удалось сохранить файл"),
                              QStringLiteral("Файл «%1» не сохранён: %2.\n\n%3")
                                  .arg(file_name(path), reason_of(error), QDir::toNativeSeparators(path)));
        return false;
    }
    current_file = QFileInfo(path).absoluteFilePath();
    setWindowModified(false);
    update_title();
    set_status(QStringLiteral("Файл «%1» сохранён").arg(file_name(path)) + *original_note);
    return true;
}

std::optional<SaveChoice> TarvelinApp::settle_unsaved_changes(bool replacing_text) {
    QString text;
    if (current_file) {
        if (!isWindowModified()) return std::nullopt;
        text = QStringLiteral("В файле «%1» есть несохранённые изменения.").arg(file_name(*current_file));
    } else {
        // On closing, text from no file stays in the draft; but the draft
        // holds one text, so replacing it would lose it.
        if (!replacing_text || is_blank(editor_text().text)) return std::nullopt;
        text = QStringLiteral("Текст в редакторе не сохранён в файл.");
    }
    const SaveChoice choice = message_boxes().ask_save_changes(SAVE_CHANGES, text);
    if (choice == SaveChoice::save && !save_file()) return SaveChoice::cancel;
    return choice;
}

void TarvelinApp::update_title() {
    if (!current_file) {
        setWindowTitle(PROGRAM_NAME);
        return;
    }
    // "[*]" is where Qt shows the unsaved mark; one in the name itself is
    // written twice to stay as it is.
    QString name = file_name(*current_file);
    name.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    setWindowTitle(QStringLiteral("%1[*] — %2").arg(name, PROGRAM_NAME));
}

void TarvelinApp::on_text_edited(int chars_removed, int chars_added) {
    if (chars_removed == 0 && chars_added == 0) return;
    if (current_file) setWindowModified(true);
    draft_timer->start();
}

void TarvelinApp::restore_draft() {
    const DraftLoad draft = drafts->load();
    if (draft.problem) {
        const QString text = QStringLiteral("%1\n\n%2").arg(QString::fromStdString(*draft.problem),
                                                            QString::fromStdString(drafts->path().string()));
        message_boxes().warning(draft.text ? QStringLiteral("Черновик восстановлен не полностью")
                                           : QStringLiteral("Черновик не восстановлен"),
                                text);
    }
    if (draft.text && !draft.text->empty()) {
        QTextDocument* document = text_input->document();
        QTextCursor everything(document);
        everything.select(QTextCursor::Document);
        everything.insertText(to_qstring(*draft.text));
        document->clearUndoRedoStacks();
        text_input->moveCursor(QTextCursor::Start);
        draft_restored = true;
    }

    draft_timer = new QTimer(this);
    draft_timer->setObjectName(QStringLiteral("draft_timer"));
    draft_timer->setSingleShot(true);
    draft_timer->setInterval(DRAFT_DELAY_MS);
    connect(draft_timer, &QTimer::timeout, this, &TarvelinApp::save_draft);
    draft_write = new QFutureWatcher<QString>(this);
    connect(draft_write, &QFutureWatcher<QString>::finished, this, &TarvelinApp::on_draft_saved);
    // Connected only now: the restored text is no change to write.
    connect(text_input->document(), &QTextDocument::contentsChange, this,
            [this](int, int removed, int added) { on_text_edited(removed, added); });
}

void TarvelinApp::save_draft() {
    // One write at a time; a change during it is written right after.
    if (draft_write->isRunning()) {
        draft_changed_while_writing = true;
        return;
    }
    draft_changed_while_writing = false;
    // Only the copy of the characters is made here; the conversion and the
    // write, with its flush to disk, run on a worker (bench/draft_bench.cpp).
    draft_write->setFuture(QtConcurrent::run([store = drafts.get(), raw = text_input->document()->toRawText()] {
        return write_draft(*store, draft_text(raw), DRAFT_LOCK_WAIT);
    }));
}

void TarvelinApp::on_draft_saved() {
    const QString error = draft_write->result();
    if (error.isEmpty()) {
        draft_error_shown = false;
    } else if (!draft_error_shown) {
        // Once until a draft is written again, not after every pause in typing.
        draft_error_shown = true;
        set_status(QStringLiteral("Черновик не сохранён: %1").arg(error));
    }
    if (draft_changed_while_writing) save_draft();
}

QString TarvelinApp::flush_draft() {
    const bool pending = draft_timer->isActive() || draft_changed_while_writing;
    draft_timer->stop();
    draft_changed_while_writing = false;
    draft_write->waitForFinished();
    if (!pending) return {};
    return write_draft(*drafts, draft_text(text_input->document()->toRawText()), DRAFT_LOCK_WAIT);
}

void TarvelinApp::clear_draft() {
    draft_timer->stop();
    draft_changed_while_writing = false;
    draft_write->waitForFinished();
    try {
        drafts->clear();
    } catch (const std::exception& error) {
        message_boxes().warning(QStringLiteral("Черновик не удалён"),
                                QStringLiteral("Не удалось удалить черновик: %1").arg(reason_of(error)));
    }
}

}  // namespace tarvelin::gui

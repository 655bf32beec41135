// The encoding a file was read in: the status line and the notice of a guess
// that is not certain, «Открыть в другой кодировке…» (Ctrl+Shift+O), and the
// original bytes kept aside before the first save over a file whose encoding
// the author has not confirmed.
#include <algorithm>
#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "gui/file_dialogs.h"
#include "gui/layout_helpers.h"
#include "gui/main_window.h"
#include "gui/messages.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "storage/file_io.h"
#include "storage/local_time.h"
#include "storage/original_copies.h"
#include "storage/text_file.h"

namespace tarvelin::gui {

namespace {

// The notice button's label; the same command is also bound to Ctrl+Shift+O below.
const QString REOPEN_COMMAND = QStringLiteral("Открыть в другой кодировке…");
// The preview shows this many lines of the file, each cut to this length.
constexpr int PREVIEW_LINES = 12;
constexpr int PREVIEW_LINE_CHARS = 160;

// Up to twelve lines for the encoding dialog. A CR LF pair ends a line once, and a lone CR or LF
// also ends one.
QString preview_of(const std::u32string& text) {
    QStringList lines;
    std::size_t start = 0;
    while (lines.size() < PREVIEW_LINES && start < text.size()) {
        std::size_t end = text.find_first_of(U"\r\n", start);
        if (end == std::u32string::npos) end = text.size();
        std::u32string line = text.substr(start, std::min<std::size_t>(end - start, PREVIEW_LINE_CHARS));
        // A 200-code-point line shows its first 160 code points followed by an ellipsis.
        if (end - start > PREVIEW_LINE_CHARS) line += U'…';
        lines.push_back(to_qstring(line));
        // After a last line with no break, end equals size and start passes it, ending the loop;
        // compare at position size only compares an empty tail.
        start = end + (text.compare(end, 2, U"\r\n") == 0 ? 2 : 1);
    }
    return lines.join(QLatin1Char('\n'));
}

QString joined(const std::vector<std::string>& names) {
    QStringList out;
    for (const std::string& name : names) out.push_back(QString::fromStdString(name));
    return out.join(QStringLiteral(", "));
}

}  // namespace

void TarvelinApp::bind_encoding_shortcut() {
    // Qt::CTRL is Command on macOS.
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O), this);
    shortcut->setObjectName(QStringLiteral("reopen_encoding_shortcut"));
    // Fires while any widget of this window has focus, not only the editor.
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &TarvelinApp::reopen_in_other_encoding);
}

void TarvelinApp::note_file_encoding(const QString& path, const std::string& bytes, const DecodedText& decoded) {
    const QString name = QString::fromStdString(decoded.encoding);
    const QString file = QFileInfo(path).fileName();
    // The original bytes are kept only for an uncertain guess; keep_original_before_overwrite
    // copies them aside later. current_file must already be set here.
    file_encoding = FileEncoding{*current_file, name, decoded.certain, decoded.alternatives,
                                 decoded.certain ? std::string() : bytes};
    if (decoded.certain) {
        hide_encoding_notice();
        set_status(QStringLiteral("Открыт файл «%1» (%2, определена автоматически)").arg(file, name));
        return;
    }
    set_status(QStringLiteral("Открыт файл «%1» (%2 — угадана не наверняка; другая кодировка: Ctrl+Shift+O)")
                   .arg(file, name));
    QString text = QStringLiteral("Кодировка файла «%1» угадана не наверняка: %2.").arg(file, name);
    if (!decoded.alternatives.empty())
        text += QStringLiteral(" Текст читается и в кодировке %1.").arg(joined(decoded.alternatives));
    text += QStringLiteral(" Если буквы не те, откройте файл в другой кодировке. Пока кодировка не выбрана, "
                           "перед первым сохранением поверх файла его прежнее содержимое будет скопировано "
                           "в папку данных.");
    show_encoding_notice(text);
}

void TarvelinApp::reopen_in_other_encoding() {
    // Refuses unless the shown text came from a file and the encoding record belongs to that same
    // file.
    if (!current_file || !file_encoding || file_encoding->file != *current_file) {
        set_status(QStringLiteral("Другую кодировку можно выбрать только для текста, открытого из файла"));
        return;
    }
    // Unsaved edits are settled first because reopening replaces the editor's text; cancelling
    // stops before anything is read.
    if (settle_unsaved_changes(true) == SaveChoice::cancel) return;
    const QString path = *current_file;
    const std::optional<FileIdentity> identity = identity_of(to_path(path));
    std::string bytes;
    try {
        // The bytes are reread from disk rather than taken from original_bytes, which stay empty
        // once an encoding is certain.
        bytes = read_regular_file(to_path(path));
    } catch (const std::exception& error) {
        message_boxes().error(OPEN_FAILED_TITLE,
                              OPEN_FAILED_TEXT.arg(QFileInfo(path).fileName(), reason_of(error),
                                                   QDir::toNativeSeparators(path)));
        return;
    }

    // The encoding it is read in now, the other plausible ones, then the rest.
    const std::string current = file_encoding->name.toStdString();
    // Each name is kept once, at its first place. With current A, alternatives {B} and
    // text_encodings() {B, C, A}, the choices are A ("сейчас"), B ("возможна"), C.
    std::vector<std::string> order{current};
    for (const std::string& name : file_encoding->alternatives) order.push_back(name);
    for (const std::string& name : text_encodings()) order.push_back(name);
    std::vector<EncodingChoice> choices;
    for (const std::string& name : order) {
        const QString qname = QString::fromStdString(name);
        if (std::any_of(choices.begin(), choices.end(), [&](const EncodingChoice& c) { return c.name == qname; }))
            continue;
        EncodingChoice choice;
        choice.name = qname;
        if (name == current) choice.note = QStringLiteral("сейчас");
        else if (std::find(file_encoding->alternatives.begin(), file_encoding->alternatives.end(), name) !=
                 file_encoding->alternatives.end())
            choice.note = QStringLiteral("возможна");
        std::string reason;
        // Each candidate is decoded in full. One that fails stays in the list but is marked
        // unreadable, with the reason as its preview.
        if (const std::optional<std::u32string> text = decode_text_as(bytes, name, reason)) {
            choice.preview = preview_of(*text);
        } else {
            choice.readable = false;
            choice.note = QStringLiteral("не подходит");
            choice.preview = QStringLiteral("Файл не читается в этой кодировке: %1.").arg(QString::fromStdString(reason));
        }
        choices.push_back(std::move(choice));
    }

    const QString chosen = file_dialogs_->encoding(QFileInfo(path).fileName(), choices, file_encoding->name);
    // An empty name means the dialog was dismissed; nothing changes.
    if (chosen.isEmpty()) return;
    std::string reason;
    // Decoded again because the choices keep only a preview, not the whole text.
    const std::optional<std::u32string> text = decode_text_as(bytes, chosen.toStdString(), reason);
    if (!text) {
        message_boxes().error(OPEN_FAILED_TITLE,
                              QStringLiteral("Файл «%1» не открыт в кодировке %2: %3.")
                                  .arg(QFileInfo(path).fileName(), chosen, QString::fromStdString(reason)));
        return;
    }
    show_file_text(path, *text, identity);
    // Chosen by the author with the text before their eyes: confirmed.
    file_encoding = FileEncoding{*current_file, chosen, true, {}, {}};
    hide_encoding_notice();
    set_status(QStringLiteral("Файл «%1» открыт в кодировке %2 (выбрана вами)").arg(QFileInfo(path).fileName(), chosen));
}

void TarvelinApp::show_encoding_notice(const QString& text) {
    // Built on first use and then reused; later calls only change the label's text.
    if (!encoding_notice) {
        // Above the editor, in the editor's own column.
        auto* column = qobject_cast<QVBoxLayout*>(text_input->parentWidget()->layout());
        encoding_notice = make_frame(text_input->parentWidget(), LOOK_ALT);
        encoding_notice->setObjectName(QStringLiteral("encoding_notice"));
        encoding_notice->setAccessibleName(QStringLiteral("Кодировка угадана не наверняка"));
        QHBoxLayout* row = row_layout(encoding_notice, QMargins(8, 6, 8, 6));
        auto* label = make_label(QString(), encoding_notice, LOOK_ALT);
        label->setObjectName(QStringLiteral("encoding_notice_text"));
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        row->addWidget(label, 1);
        row->addSpacing(8);
        auto* reopen = new QPushButton(REOPEN_COMMAND, encoding_notice);
        reopen->setObjectName(QStringLiteral("encoding_notice_reopen"));
        connect(reopen, &QPushButton::clicked, this, &TarvelinApp::reopen_in_other_encoding);
        row->addWidget(reopen, 0, Qt::AlignVCenter);
        row->addSpacing(4);
        auto* hide = new QPushButton(QStringLiteral("Скрыть"), encoding_notice);
        hide->setObjectName(QStringLiteral("encoding_notice_hide"));
        connect(hide, &QPushButton::clicked, this, &TarvelinApp::hide_encoding_notice);
        row->addWidget(hide, 0, Qt::AlignVCenter);
        // Both are inserted at the editor's current index. The notice goes before the editor, then
        // the spacing lands between the notice and the editor.
        column->insertWidget(column->indexOf(text_input), encoding_notice);
        column->insertSpacing(column->indexOf(text_input), 6);
    }
    // The label is found by the object name given to it when the notice was built.
    encoding_notice->findChild<QLabel*>(QStringLiteral("encoding_notice_text"))->setText(text);
    encoding_notice->show();
}

void TarvelinApp::hide_encoding_notice() {
    if (encoding_notice) encoding_notice->hide();
}

std::optional<QString> TarvelinApp::keep_original_before_overwrite(const QString& path) {
    // An empty string means the save may go on with nothing to add. This holds with no encoding
    // record, a confirmed encoding, or a save to another path; nullopt means the save must stop.
    if (!file_encoding || file_encoding->confirmed || QFileInfo(path).absoluteFilePath() != file_encoding->file)
        return QString();
    const QString name = QFileInfo(file_encoding->file).fileName();
    try {
        const std::filesystem::path copy = keep_original_copy(
            originals_folder, to_path(file_encoding->file).filename(), file_encoding->original_bytes, current_local_time());
        // What is written now is the author's text in UTF-8.
        file_encoding = FileEncoding{file_encoding->file, QStringLiteral("UTF-8"), true, {}, {}};
        hide_encoding_notice();
        return QStringLiteral("; прежнее содержимое (кодировка была угадана не наверняка) сохранено в %1")
            .arg(native_text(copy));
    } catch (const std::exception& error) {
        // The record stays unconfirmed, so the next save over this file tries the copy again.
        message_boxes().error(
            SAVE_FAILED_TITLE,
            QStringLiteral("Файл «%1» не сохранён: кодировка %2 была угадана не наверняка, а копию прежнего "
                           "содержимого сделать не удалось: %3.\n\nФайл не изменён. Сохраните текст в другой файл "
                           "(Ctrl+Shift+S) или откройте файл в другой кодировке (Ctrl+Shift+O).\n\n%4")
                .arg(name, file_encoding->name, reason_of(error), native_text(originals_folder)));
        return std::nullopt;
    }
}

}  // namespace tarvelin::gui

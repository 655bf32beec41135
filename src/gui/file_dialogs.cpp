/*
 * Supplies the program's file dialogs and converts between QString paths and native byte paths.
 * Native names that are not valid UTF-8 still round-trip. path_from_native stores each byte
 * outside a well-formed UTF-8 sequence as a lone low surrogate, ESCAPED_BYTE plus the byte.
 * native_path turns each such surrogate back into that byte. The open dialog adds a list of
 * regular files whose names Qt cannot decode, found with readdir and stat, and refreshes it when
 * the folder or filter changes. encoding() wraps EncodingDialog.
 */
#include "gui/file_dialogs.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

#include "gui/encoding_dialog.h"
#include "storage/file_io.h"

namespace tarvelin::gui {

namespace {

const QString TEXT_FILTERS = QStringLiteral("Текстовые файлы (*.txt *.text *.md);;Все файлы (*)");
const QStringList TEXT_ENDINGS{QStringLiteral(".txt"), QStringLiteral(".text"), QStringLiteral(".md")};
// A raw byte b from 0x80 to 0xFF is stored as ESCAPED_BYTE + b; for example, byte 0xE9 becomes
// U+DCE9.
constexpr char16_t ESCAPED_BYTE = 0xDC00;

// Qt's widget dialog rather than the desktop's: its labels come from Qt's
// Russian translation, and it behaves alike everywhere.
void prepare(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(TEXT_FILTERS.split(QStringLiteral(";;")));
}

// Returns an empty string on cancel and when nothing is selected.
QString chosen_file(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

// The length of the well-formed UTF-8 sequence at bytes[at], 0 for none.
int utf8_sequence_length(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    int length = 0;
    char32_t code = 0;
    // 0xC0 and 0xC1 are excluded because they only start overlong forms. Leads above 0xF4 would
    // pass U+10FFFF, and a stray continuation byte as lead gives 0.
    if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07;
    else return 0;
    // A sequence cut off by the end of the bytes counts as no sequence, so its bytes are escaped
    // one by one.
    if (at + length > bytes.size()) return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects overlong forms, for example E0 80 80, which decodes to 0, below 0x800. It also
    // rejects encoded surrogates, for example ED A0 80, which decodes to 0xD800. These bytes are
    // escaped instead, so a decoded lone surrogate always means one escaped byte.
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

// Files of the folder whose names are not UTF-8, which Qt's dialog does not
// list, as the window carries them; only text files unless all are asked for.
QStringList undecodable_files(const QString& folder, bool text_files_only) {
    QStringList found;
    const QByteArray native = native_path(folder);
    // The deleter closes the directory on every return, including the early one.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(native.constData()), ::closedir);
    if (!dir) return found;
    while (const dirent* entry = ::readdir(dir.get())) {
        const QByteArray name(entry->d_name);
        // A name that survives a UTF-8 round trip unchanged is one Qt lists itself; fromUtf8
        // replaces invalid bytes, so those names compare unequal.
        if (QString::fromUtf8(name).toUtf8() == name) continue;
        struct stat info {};
        // stat follows symbolic links, so a link to a regular file is kept; failing entries,
        // folders and devices are skipped.
        if (::stat((native + '/' + name).constData(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        // Escapes are kept, so the path stored for an item converts back to the exact bytes on
        // disk.
        const QString shown = path_from_native(name);
        if (text_files_only && std::none_of(TEXT_ENDINGS.begin(), TEXT_ENDINGS.end(), [&](const QString& ending) {
                return shown.endsWith(ending, Qt::CaseInsensitive);
            }))
            continue;
        found << shown;
    }
    found.sort();
    return found;
}

// A name as the author reads it: each byte UTF-8 does not explain as «�».
QString readable(QString name) {
    // This only changes what is displayed; the item's data keeps the escaped name that opens the
    // file.
    for (QChar& c : name)
        if (c.unicode() >= ESCAPED_BYTE + 0x80 && c.unicode() <= ESCAPED_BYTE + 0xFF) c = QChar(0xFFFD);
    return name;
}

}  // namespace

QByteArray native_path(const QString& path) {
    QByteArray bytes;
    qsizetype run = 0;  // start of the text not yet converted
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        const bool lone_low = c >= ESCAPED_BYTE + 0x80 && c <= ESCAPED_BYTE + 0xFF &&
                              (i == 0 || !path[i - 1].isHighSurrogate());
        if (!lone_low) continue;
        // Plain text is converted in slices between escapes; for example, "a", U+DCE9, "b" gives
        // the bytes 61 E9 62.
        bytes += QStringView(path).sliced(run, i - run).toUtf8();
        bytes += static_cast<char>(c - ESCAPED_BYTE);
        run = i + 1;
    }
    bytes += QStringView(path).sliced(run).toUtf8();
    return bytes;
}

QString path_from_native(const QByteArray& bytes) {
    QString path;
    qsizetype run = 0;
    // Well-formed sequences are only skipped over here; each run is converted in one piece when an
    // invalid byte or the end is reached.
    for (qsizetype i = 0; i < bytes.size();) {
        const int length = utf8_sequence_length(bytes, i);
        if (length > 0) {
            i += length;
            continue;
        }
        path += QString::fromUtf8(bytes.constData() + run, i - run);
        // For the bytes 61 E9 62, the lead byte E9 needs three bytes but only two remain, so E9
        // becomes U+DCE9 between "a" and "b".
        path += QChar(static_cast<char16_t>(ESCAPED_BYTE + static_cast<unsigned char>(bytes[i])));
        run = ++i;
    }
    path += QString::fromUtf8(bytes.constData() + run, bytes.size() - run);
    return path;
}

std::filesystem::path to_path(const QString& path) {
    return std::filesystem::path(native_path(path).toStdString());
}

QString native_text(const std::filesystem::path& path) {
    return QDir::toNativeSeparators(path_from_native(QByteArray::fromStdString(path.string())));
}

QString reason_of(const std::exception& error) {
    // A StorageError's own description is preferred when it is non-empty; otherwise what() is
    // used.
    if (const auto* storage = dynamic_cast<const StorageError*>(&error))
        if (!storage->description().empty()) return QString::fromStdString(storage->description());
    return QString::fromUtf8(error.what());
}

QString QtFileDialogs::open_file_name(const QString& folder) {
    QFileDialog dialog(parent_, QStringLiteral("Открыть текст"), folder);
    prepare(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);

    // Below Qt's list, the files it cannot show (names not in UTF-8, from
    // older systems or archives); shown only where a folder has any.
    auto* label = new QLabel(QStringLiteral("Файлы с именами не в UTF-8:"), &dialog);
    auto* others = new QListWidget(&dialog);
    others->setObjectName(QStringLiteral("undecodable_files"));
    others->setAccessibleName(label->text());
    label->setBuddy(others);
    others->setMaximumHeight(110);
    // The extra rows are added only when the dialog's layout is a QGridLayout; they span all of
    // its columns below the existing rows.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0, 1, grid->columnCount());
        grid->addWidget(others, row + 1, 0, 1, grid->columnCount());
    }
    QString chosen;
    const auto refresh = [&, label, others](const QString& shown_folder) {
        others->clear();
        // The first filter is the text filter; "all files" lists every regular file whose name is
        // not UTF-8.
        const bool text_only = dialog.selectedNameFilter() == dialog.nameFilters().value(0);
        for (const QString& name : undecodable_files(shown_folder, text_only)) {
            auto* item = new QListWidgetItem(readable(name), others);
            item->setData(Qt::UserRole, QDir(shown_folder).filePath(name));
        }
        label->setVisible(others->count() > 0);
        others->setVisible(others->count() > 0);
    };
    // Using others as the context object ends the connection when the list is destroyed.
    QObject::connect(&dialog, &QFileDialog::directoryEntered, others, refresh);
    QObject::connect(&dialog, &QFileDialog::filterSelected, others,
                     [&, refresh] { refresh(dialog.directory().absolutePath()); });
    QObject::connect(others, &QListWidget::itemActivated, &dialog, [&](QListWidgetItem* item) {
        chosen = item->data(Qt::UserRole).toString();
        // Calling QDialog::accept directly skips QFileDialog's own accept, which works on the file
        // view's selection and not on this list.
        dialog.QDialog::accept();
    });
    // Fills the list for the starting folder before any folder signal has fired.
    refresh(dialog.directory().absolutePath());

    if (dialog.exec() != QDialog::Accepted) return {};
    // A file picked from the extra list takes precedence over the file view's selection.
    if (!chosen.isEmpty()) return chosen;
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

QString QtFileDialogs::save_file_name(const QString& proposed_path) {
    QFileDialog dialog(parent_, QStringLiteral("Сохранить текст как"), proposed_path);
    prepare(dialog);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an ending gets ".txt"; the dialog asks before
    // replacing an existing file.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    return chosen_file(dialog);
}

QString QtFileDialogs::encoding(const QString& file_name, const std::vector<EncodingChoice>& choices,
                                const QString& current) {
    EncodingDialog dialog(file_name, choices, current, parent_);
    // An empty string means a cancel or a selection that cannot read the bytes.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.chosen();
}

}  // namespace tarvelin::gui

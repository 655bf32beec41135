// The window asks for file names through this interface, so that tests can
// answer without a real dialog.
#pragma once

#include <exception>
#include <filesystem>
#include <vector>

#include <QByteArray>
#include <QString>

class QWidget;

namespace tarvelin::gui {

// One encoding offered for re-opening a file, with its first lines read in it.
struct EncodingChoice {
    QString name;     // "KOI8-R"
    QString note;     // «угадана», «возможна», or empty
    QString preview;  // the first lines, or why the bytes do not read
    bool readable = true;
};

// A path as the system's bytes. Qt carries no name that is not UTF-8 (its
// file dialog leaves such files out); the window carries each byte that UTF-8
// does not explain as a lone surrogate U+DC80–U+DCFF and turns it back here,
// so that a file named in Latin-1 opens and saves under its own name.
[[nodiscard]] QByteArray native_path(const QString& path);
[[nodiscard]] QString path_from_native(const QByteArray& bytes);
// The same conversions between the window's paths and the storage's.
[[nodiscard]] std::filesystem::path to_path(const QString& path);
[[nodiscard]] QString native_text(const std::filesystem::path& path);
// The reason alone where the storage gives one, without the path the message
// names already.
[[nodiscard]] QString reason_of(const std::exception& error);

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The file to open, starting in that folder; empty when the author cancelled.
    [[nodiscard]] virtual QString open_file_name(const QString& folder) = 0;
    // Where to save, starting at that path (a folder and a proposed name);
    // empty when the author cancelled.
    [[nodiscard]] virtual QString save_file_name(const QString& proposed_path) = 0;
    // The encoding to re-open the file in, from the choices (the one the
    // text is read in now preselected); empty when the author cancelled.
    // Dialogs that cannot ask (benchmarks) keep the text: empty.
    [[nodiscard]] virtual QString encoding(const QString& file_name, const std::vector<EncodingChoice>& choices,
                                           const QString& current) {
        (void)file_name;
        (void)choices;
        (void)current;
        return {};
    }
};

// Qt's own file dialogs over a parent window: the same on every desktop, in
// Russian with Qt's translation installed.
class QtFileDialogs final : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent) : parent_(parent) {}
    [[nodiscard]] QString open_file_name(const QString& folder) override;
    [[nodiscard]] QString save_file_name(const QString& proposed_path) override;
    [[nodiscard]] QString encoding(const QString& file_name, const std::vector<EncodingChoice>& choices,
                                   const QString& current) override;

private:
    QWidget* parent_;
};

}  // namespace tarvelin::gui

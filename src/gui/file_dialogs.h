// The window asks for file names through this interface, so that tests can
// answer without a real dialog.
#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace tarvelin::gui {

// A path as the system's bytes. Qt carries no name that is not UTF-8 (its
// file dialog leaves such files out); the window carries each byte that UTF-8
// does not explain as a lone surrogate U+DC80–U+DCFF and turns it back here,
// so that a file named in Latin-1 opens and saves under its own name.
[[nodiscard]] QByteArray native_path(const QString& path);
[[nodiscard]] QString path_from_native(const QByteArray& bytes);

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The file to open, starting in that folder; empty when the author cancelled.
    [[nodiscard]] virtual QString open_file_name(const QString& folder) = 0;
    // Where to save, starting at that path (a folder and a proposed name);
    // empty when the author cancelled.
    [[nodiscard]] virtual QString save_file_name(const QString& proposed_path) = 0;
};

// Qt's own file dialogs over a parent window: the same on every desktop, in
// Russian with Qt's translation installed.
class QtFileDialogs final : public FileDialogs {
public:
    explicit QtFileDialogs(QWidget* parent) : parent_(parent) {}
    [[nodiscard]] QString open_file_name(const QString& folder) override;
    [[nodiscard]] QString save_file_name(const QString& proposed_path) override;

private:
    QWidget* parent_;
};

}  // namespace tarvelin::gui

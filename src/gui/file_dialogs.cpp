#include "gui/file_dialogs.h"

#include <QFileDialog>

#include "gui/encoding_dialog.h"

namespace tarvelin::gui {

namespace {

const QString TEXT_FILTERS = QStringLiteral("Текстовые файлы (*.txt *.text *.md);;Все файлы (*)");

// Qt's widget dialog rather than the desktop's: its labels come from Qt's
// Russian translation, and it behaves alike everywhere.
void prepare(QFileDialog& dialog) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setNameFilters(TEXT_FILTERS.split(QStringLiteral(";;")));
}

QString chosen_file(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

}  // namespace

QString QtFileDialogs::open_file_name(const QString& folder) {
    QFileDialog dialog(parent_, QStringLiteral("Открыть текст"), folder);
    prepare(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    return chosen_file(dialog);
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
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.chosen();
}

}  // namespace tarvelin::gui

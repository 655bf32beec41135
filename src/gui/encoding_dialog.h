// «Открыть в другой кодировке»: the encodings a file can be read in, each with
// the first lines of the file as it reads them, as editors offer.
#pragma once

#include <vector>

#include <QDialog>

#include "gui/file_dialogs.h"

class QDialogButtonBox;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace tarvelin::gui {

class EncodingDialog : public QDialog {
    Q_OBJECT
public:
    EncodingDialog(const QString& file_name, std::vector<EncodingChoice> choices, const QString& current,
                   QWidget* parent = nullptr);
    // The encoding chosen; empty when the chosen one cannot read the bytes.
    [[nodiscard]] QString chosen() const;

private:
    void show_preview();

    std::vector<EncodingChoice> choices_;
    QListWidget* list_ = nullptr;
    QPlainTextEdit* preview_ = nullptr;
    QPushButton* open_button_ = nullptr;
};

}  // namespace tarvelin::gui

/*
 * Lets the author pick one of the given encodings for a file, showing each choice's preview text
 * beside the list. List rows are built from choices_ in the same order, so a list row is also an
 * index into choices_. The constructor selects the row whose name equals current, falls back to
 * the first row, then fills the preview once. From then on, each change of row refreshes the
 * preview and enables Open only for a readable choice. chosen() reads the same current row, so the
 * button state and the returned answer always agree.
 */
#include "gui/encoding_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tarvelin::gui {

// choices is moved into choices_ before the loop below reads it, and choices_ is never changed
// afterwards, so row indexes stay valid.
EncodingDialog::EncodingDialog(const QString& file_name, std::vector<EncodingChoice> choices, const QString& current,
                               QWidget* parent)
    : QDialog(parent), choices_(std::move(choices)) {
    setObjectName(QStringLiteral("encoding_dialog"));
    setWindowTitle(QStringLiteral("Открыть в другой кодировке"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Кодировка файла «%1»:").arg(file_name), this);
    layout->addWidget(caption);

    auto* row = new QHBoxLayout;
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("encoding_list"));
    list_->setAccessibleName(QStringLiteral("Кодировки"));
    caption->setBuddy(list_);
    for (const EncodingChoice& choice : choices_) {
        QString text = choice.name;
        if (!choice.note.isEmpty()) text += QStringLiteral(" — ") + choice.note;
        auto* item = new QListWidgetItem(text, list_);
        // If several choices share the current name, each match moves the selection, so the last
        // one is selected.
        if (choice.name == current) list_->setCurrentItem(item);
    }
    // An empty or unknown current falls back to row 0; with no choices nothing is selected,
    // chosen() is empty and Open stays disabled.
    if (!list_->currentItem() && list_->count() > 0) list_->setCurrentRow(0);
    list_->setMaximumWidth(260);
    row->addWidget(list_);

    preview_ = new QPlainTextEdit(this);
    preview_->setObjectName(QStringLiteral("encoding_preview"));
    preview_->setAccessibleName(QStringLiteral("Начало файла в выбранной кодировке"));
    preview_->setReadOnly(true);
    preview_->setLineWrapMode(QPlainTextEdit::NoWrap);
    row->addWidget(preview_, 1);
    layout->addLayout(row, 1);

    auto* buttons = new QDialogButtonBox(this);
    open_button_ = buttons->addButton(QStringLiteral("Открыть"), QDialogButtonBox::AcceptRole);
    open_button_->setObjectName(QStringLiteral("encoding_open_button"));
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::currentRowChanged, this, &EncodingDialog::show_preview);
    // Double-clicking or pressing Enter on an unreadable row does nothing, instead of closing the
    // dialog with an empty answer.
    connect(list_, &QListWidget::itemActivated, this, [this] {
        if (!chosen().isEmpty()) accept();
    });
    resize(720, 360);
    // Needed because the first row was selected before currentRowChanged was connected; this fills
    // the preview and sets Open's state.
    show_preview();
}

QString EncodingDialog::chosen() const {
    const int row = list_->currentRow();
    // Row -1 (nothing selected) and unreadable rows both give an empty string, so the caller
    // cannot tell these two cases apart.
    if (row < 0 || row >= static_cast<int>(choices_.size()) || !choices_[row].readable) return {};
    return choices_[row].name;
}

void EncodingDialog::show_preview() {
    const int row = list_->currentRow();
    const bool valid = row >= 0 && row < static_cast<int>(choices_.size());
    preview_->setPlainText(valid ? choices_[row].preview : QString());
    // An encoding the bytes do not read in cannot be chosen.
    open_button_->setEnabled(!chosen().isEmpty());
}

}  // namespace tarvelin::gui

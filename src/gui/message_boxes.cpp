/*
 * Implements the modal message boxes over parent_. Each method builds a QMessageBox on the stack,
 * relabels its standard buttons with fixed texts, runs it with exec() and turns the result into
 * the interface's answer. The three notices share one helper that differs only in its icon. The
 * questions set a default button, and the two that must treat a closed box as "change nothing"
 * also set an escape button.
 */
#include "gui/message_boxes.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace tarvelin::gui {

namespace {

// A notice has a single Ok button whose label is set here, so it reads the same whatever
// translation Qt has loaded; exec() blocks until it is dismissed.
void show_notice(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

}  // namespace

void QtMessageBoxes::information(const QString& title, const QString& text) {
    show_notice(parent_, QMessageBox::Information, title, text);
}

void QtMessageBoxes::warning(const QString& title, const QString& text) {
    show_notice(parent_, QMessageBox::Warning, title, text);
}

void QtMessageBoxes::error(const QString& title, const QString& text) {
    show_notice(parent_, QMessageBox::Critical, title, text);
}

bool QtMessageBoxes::ask_yes_no(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    box.setDefaultButton(QMessageBox::Yes);
    // exec() returns the StandardButton that was clicked, so only a click on Yes yields true and
    // every other outcome yields false.
    return box.exec() == QMessageBox::Yes;
}

bool QtMessageBoxes::warning_with_check_box(const QString& title, const QString& text,
                                            const QString& check_box_text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent_);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    // The check box is parented to the box and dies with it, so its state must be read after
    // exec() returns but before box leaves scope.
    auto* check_box = new QCheckBox(check_box_text, &box);
    check_box->setObjectName(QStringLiteral("message_box_check_box"));
    box.setCheckBox(check_box);
    box.exec();
    return check_box->isChecked();
}

SaveChoice QtMessageBoxes::ask_save_changes(const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                    parent_);
    box.button(QMessageBox::Save)->setText(QStringLiteral("Сохранить"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    box.setDefaultButton(QMessageBox::Save);
    // Escape and the window's close button both resolve to Cancel, which reaches the default
    // branch, as does any other unexpected result.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Save:
        return SaveChoice::save;
    case QMessageBox::Discard:
        return SaveChoice::discard;
    default:
        return SaveChoice::cancel;
    }
}

int QtMessageBoxes::ask_choice(const QString& title, const QString& text, const QStringList& buttons) {
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::NoButton, parent_);
    QList<QPushButton*> made;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        made << box.addButton(buttons[i], i + 1 == buttons.size() ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
    if (!made.isEmpty()) {
        box.setDefaultButton(made.front());
        box.setEscapeButton(made.back());
    }
    box.exec();
    // The clicked button is found by pointer in made. If none was clicked, indexOf gives -1 and
    // the last index is returned instead; with an empty list that is -1.
    const auto chosen = made.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    return chosen >= 0 ? static_cast<int>(chosen) : static_cast<int>(buttons.size()) - 1;
}

}  // namespace tarvelin::gui

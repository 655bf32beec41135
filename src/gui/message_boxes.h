// Every message box of the window goes through this interface, so that tests
// can record what was shown and answer the questions.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tarvelin::gui {

// The answers to «Сохранить изменения?».
enum class SaveChoice { save, discard, cancel };

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual void information(const QString& title, const QString& text) = 0;
    virtual void warning(const QString& title, const QString& text) = 0;
    virtual void error(const QString& title, const QString& text) = 0;
    // True for "Да", false for "Нет" (and for a box closed without an answer).
    [[nodiscard]] virtual bool ask_yes_no(const QString& title, const QString& text) = 0;
    // A warning with a check box under its text; whether the author ticked it.
    [[nodiscard]] virtual bool warning_with_check_box(const QString& title, const QString& text,
                                                      const QString& check_box_text) = 0;
    // «Сохранить» / «Не сохранять» / «Отмена»; a box closed without an answer
    // is «Отмена». Boxes that cannot ask (benchmarks) keep the text: «Отмена».
    [[nodiscard]] virtual SaveChoice ask_save_changes(const QString& title, const QString& text) {
        (void)title;
        (void)text;
        return SaveChoice::cancel;
    }
    // A question with buttons of its own, the first one the default; the
    // index of the button chosen. The last button must change nothing: a box
    // closed without an answer, and boxes that cannot ask, choose it.
    [[nodiscard]] virtual int ask_choice(const QString& title, const QString& text, const QStringList& buttons) {
        (void)title;
        (void)text;
        return static_cast<int>(buttons.size()) - 1;
    }
};

// Modal Qt message boxes over a parent window, with Russian button texts
// whether or not Qt's own translation is installed.
class QtMessageBoxes final : public MessageBoxes {
public:
    explicit QtMessageBoxes(QWidget* parent) : parent_(parent) {}
    void information(const QString& title, const QString& text) override;
    void warning(const QString& title, const QString& text) override;
    void error(const QString& title, const QString& text) override;
    [[nodiscard]] bool ask_yes_no(const QString& title, const QString& text) override;
    [[nodiscard]] bool warning_with_check_box(const QString& title, const QString& text,
                                              const QString& check_box_text) override;
    [[nodiscard]] SaveChoice ask_save_changes(const QString& title, const QString& text) override;
    [[nodiscard]] int ask_choice(const QString& title, const QString& text, const QStringList& buttons) override;

private:
    QWidget* parent_;
};

}  // namespace tarvelin::gui

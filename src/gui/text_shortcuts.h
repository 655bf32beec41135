// Select all, copy, paste and cut by keyboard, the same in every text field of
// the window: the editor, the read-only views and the single-line fields.
//
// The keys are taken before the toolkit's own handling, which never runs after
// them: Qt's copy rewrites the author's characters (a no-break space becomes a
// space), its select all leaves the cursor at the end, and a window shortcut
// on the same keys would otherwise fire instead.
#pragma once

#include <optional>

#include <QObject>
#include <QString>

class QKeyEvent;
class QWidget;

namespace tarvelin::gui {

enum class TextCommand { select_all, copy, paste, cut };

// The command of a key press: Control or Command (Qt reports the one as
// ControlModifier and the other as MetaModifier, swapped on macOS) with the
// letter a, c, v or x, lower- or upper-case (Shift held or Caps Lock on; Qt
// gives both cases the same key). Alt or AltGr held means a character, not a
// command.
[[nodiscard]] std::optional<TextCommand> text_command_for(const QKeyEvent& event);

// A single-line entry field, including a drop-down (whose field is one).
[[nodiscard]] bool is_entry_widget(const QWidget* widget);
// A multi-line text view.
[[nodiscard]] bool is_text_view(const QWidget* widget);
// Disabled, or a text widget the user cannot change (a drop-down that only
// offers its list counts as read-only).
[[nodiscard]] bool is_readonly_widget(const QWidget* widget);

// The four commands on one widget: the one that has the keyboard focus.
void select_all(QWidget* widget);
void copy_text(QWidget* widget);
void paste_text(QWidget* widget);
void cut_text(QWidget* widget);
void run_text_command(TextCommand command, QWidget* widget);

// The clipboard's text; empty when it holds none.
[[nodiscard]] QString clipboard_text();

// Installed on every text field; takes the sixteen key combinations and lets
// every other event through.
class StandardShortcuts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Binds the sixteen combinations on one widget.
void bind_standard_shortcuts(QWidget* widget, StandardShortcuts* shortcuts);
// Binds them on parent when it is a text view or an entry field, then on every
// widget below it, depth first.
void bind_shortcuts_recursive(QWidget* parent, StandardShortcuts* shortcuts);

}  // namespace tarvelin::gui

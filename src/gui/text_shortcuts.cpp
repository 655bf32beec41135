#include "gui/text_shortcuts.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QWidget>

#include "gui/map_view.h"

namespace tarvelin::gui {

namespace {

// The sixteen bindings: each of the two modifiers with each letter. Qt reports
// a letter key as the same key whether it comes lower- or upper-case, so one
// row stands for both cases.
struct Binding {
    Qt::KeyboardModifier modifier;
    Qt::Key key;
    TextCommand command;
};

constexpr Binding BINDINGS[] = {
    {Qt::ControlModifier, Qt::Key_A, TextCommand::select_all}, {Qt::MetaModifier, Qt::Key_A, TextCommand::select_all},
    {Qt::ControlModifier, Qt::Key_C, TextCommand::copy},       {Qt::MetaModifier, Qt::Key_C, TextCommand::copy},
    {Qt::ControlModifier, Qt::Key_V, TextCommand::paste},      {Qt::MetaModifier, Qt::Key_V, TextCommand::paste},
    {Qt::ControlModifier, Qt::Key_X, TextCommand::cut},        {Qt::MetaModifier, Qt::Key_X, TextCommand::cut},
};

// The single-line field of an entry or of an editable drop-down; a drop-down
// that only offers its list has none.
QLineEdit* line_field(QWidget* widget) {
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) return edit;
    if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->lineEdit();
    return nullptr;
}

// The selection of a multi-line view with its paragraph separators written as
// line feeds, every other character as the author wrote it.
QString selected_text(const QTextCursor& cursor) {
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

template <typename View>
void select_all_in(View* view) {
    QTextCursor cursor = view->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
    view->setTextCursor(cursor);
}

template <typename View>
QString selection_of(View* view) {
    return selected_text(view->textCursor());
}

template <typename View>
void replace_selection(View* view, const QString& text) {
    QTextCursor cursor = view->textCursor();
    // One step of the undo history, like typing over a selection.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (!text.isEmpty()) cursor.insertText(text);
    cursor.endEditBlock();
    view->setTextCursor(cursor);
}

void put_on_clipboard(const QString& text) { QGuiApplication::clipboard()->setText(text); }

// The widget's own selection: a field's selected characters, a view's
// selected text. Empty when there is none.
QString own_selection(QWidget* widget) {
    if (auto* view = qobject_cast<QTextEdit*>(widget)) return selection_of(view);
    if (auto* view = qobject_cast<QPlainTextEdit*>(widget)) return selection_of(view);
    if (auto* map = qobject_cast<MapView*>(widget)) return map->selected_text();
    if (QLineEdit* field = line_field(widget)) return field->selectedText();
    return {};
}

}  // namespace

std::optional<TextCommand> text_command_for(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers & (Qt::AltModifier | Qt::GroupSwitchModifier)) return std::nullopt;
    for (const Binding& binding : BINDINGS)
        if ((modifiers & binding.modifier) && event.key() == binding.key) return binding.command;
    return std::nullopt;
}

bool is_entry_widget(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) != nullptr || qobject_cast<const QComboBox*>(widget) != nullptr;
}

bool is_text_view(const QWidget* widget) {
    return qobject_cast<const QTextEdit*>(widget) != nullptr || qobject_cast<const QPlainTextEdit*>(widget) != nullptr ||
           qobject_cast<const MapView*>(widget) != nullptr;
}

bool is_readonly_widget(const QWidget* widget) {
    if (!widget) return false;
    if (!widget->isEnabled()) return true;
    if (auto* view = qobject_cast<const QTextEdit*>(widget)) return view->isReadOnly();
    if (auto* view = qobject_cast<const QPlainTextEdit*>(widget)) return view->isReadOnly();
    if (qobject_cast<const MapView*>(widget)) return true;
    if (auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(widget)) return !combo->isEditable() || combo->lineEdit()->isReadOnly();
    return false;
}

QString clipboard_text() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText()) return {};
    return data->text();
}

void select_all(QWidget* widget) {
    if (auto* view = qobject_cast<QTextEdit*>(widget)) {
        select_all_in(view);
    } else if (auto* view = qobject_cast<QPlainTextEdit*>(widget)) {
        select_all_in(view);
    } else if (auto* map = qobject_cast<MapView*>(widget)) {
        map->select_all();
    } else if (QLineEdit* field = line_field(widget)) {
        // Everything selected, the cursor at position 0.
        const auto length = static_cast<int>(field->text().size());
        field->setSelection(length, -length);
    }
}

void copy_text(QWidget* widget) {
    const QString text = own_selection(widget);
    if (!text.isEmpty()) put_on_clipboard(text);
}

void paste_text(QWidget* widget) {
    if (is_readonly_widget(widget)) return;
    const QString text = clipboard_text();
    if (text.isEmpty()) return;
    if (auto* view = qobject_cast<QTextEdit*>(widget)) {
        replace_selection(view, text);
    } else if (auto* view = qobject_cast<QPlainTextEdit*>(widget)) {
        replace_selection(view, text);
    } else if (QLineEdit* field = line_field(widget)) {
        field->insert(text);  // takes the place of a selection
    }
}

void cut_text(QWidget* widget) {
    if (is_readonly_widget(widget)) return;
    const QString text = own_selection(widget);
    if (text.isEmpty()) return;
    put_on_clipboard(text);
    if (auto* view = qobject_cast<QTextEdit*>(widget)) {
        replace_selection(view, QString());
    } else if (auto* view = qobject_cast<QPlainTextEdit*>(widget)) {
        replace_selection(view, QString());
    } else if (QLineEdit* field = line_field(widget)) {
        field->del();
    }
}

void run_text_command(TextCommand command, QWidget* widget) {
    switch (command) {
    case TextCommand::select_all: select_all(widget); break;
    case TextCommand::copy: copy_text(widget); break;
    case TextCommand::paste: paste_text(widget); break;
    case TextCommand::cut: cut_text(widget); break;
    }
}

bool StandardShortcuts::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    const std::optional<TextCommand> command = text_command_for(*static_cast<QKeyEvent*>(event));
    if (!widget || !command) return QObject::eventFilter(watched, event);
    // An accepted override keeps the key away from every shortcut of the
    // window and brings it back here as a key press; a consumed key press
    // never reaches the widget's own handling.
    event->accept();
    if (type == QEvent::KeyPress) run_text_command(*command, widget);
    return true;
}

void bind_standard_shortcuts(QWidget* widget, StandardShortcuts* shortcuts) { widget->installEventFilter(shortcuts); }

void bind_shortcuts_recursive(QWidget* parent, StandardShortcuts* shortcuts) {
    if (is_text_view(parent) || is_entry_widget(parent)) bind_standard_shortcuts(parent, shortcuts);
    for (QObject* child : parent->children())
        if (auto* widget = qobject_cast<QWidget*>(child)) bind_shortcuts_recursive(widget, shortcuts);
}

}  // namespace tarvelin::gui

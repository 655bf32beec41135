// The texts the window shows in more than one place, and the named texts of
// its panels: the status bar, the panels' placeholders, the titles and texts
// of the message boxes. A text said in two places is written here once, so
// the two never drift apart.
#pragma once

#include <QString>

namespace tarvelin::gui {

inline const QString PROGRAM_NAME = QStringLiteral("Tarvelin");
inline const QString CHECK_COMMAND = QStringLiteral("Проверить текст");

// ------------------------------------------------------------ status bar
inline const QString STATUS_READY = QStringLiteral("Готово");
inline const QString DECISION_SAVED = QStringLiteral("Решение сохранено");
inline const QString DICTIONARY_UPDATED = QStringLiteral("Словарь обновлён");
inline const QString TEXT_CHANGED_DURING_CHECK = QStringLiteral("Текст изменён во время проверки");
inline const QString CONNECTING_TO_LANGUAGETOOL = QStringLiteral("Подключение к LanguageTool…");
inline const QString LANGUAGETOOL_UNAVAILABLE = QStringLiteral("LanguageTool недоступен");
inline const QString DRAFT_RESTORED = QStringLiteral("Восстановлен черновик");
inline const QString READ_ONLY_DATA = QStringLiteral("Папка данных только для чтения: черновик не сохраняется");
inline const QString TEXT_CHANGED = QStringLiteral("Текст изменён");

// ------------------------------------------------------ panel placeholders
// Every view of a result says so before the first check.
inline const QString PRESS_CHECK_FIRST = QStringLiteral("Сначала нажмите «Проверить текст».");
inline const QString TEXT_CHANGED_DETAILS =
    QStringLiteral("Текст изменён. Нажмите «Проверить текст», чтобы обновить разметку.");
inline const QString NO_REMARKS_TEXT = QStringLiteral("Замечаний нет.");
inline const QString CHOOSE_REMARK_TEXT =
    QStringLiteral("Выберите замечание из списка или кликните по подсвеченной строке.");
inline const QString DETAILS_INITIAL_TEXT = QStringLiteral("Выберите замечание или подсвеченную строку.");
inline const QString CORPUS_EMPTY_TEXT = QStringLiteral("Корпус пока пуст.");
inline const QString NO_BREAKS = QStringLiteral("В строке нет сбоев метра");
inline const QString CHOOSE_BREAK_LINE = QStringLiteral("Выберите строку со сбоем метра");
inline const QString CHOOSE_VERSE_LINE_TEXT =
    QStringLiteral("Выберите строку в таблице «Метр» или щёлкните по строке стихотворения.");
inline const QString NOT_A_VERSE_LINE_TEXT = QStringLiteral("В этой строке нет гласных: это не строка стиха.");

// ------------------------------------------------------------ message boxes
inline const QString CONFIRMATION_TITLE = QStringLiteral("Подтверждение");
inline const QString NO_TEXT_TITLE = QStringLiteral("Нет текста");
inline const QString NO_WORD_TITLE = QStringLiteral("Нет слова");
inline const QString NO_REMARK_TITLE = QStringLiteral("Нет замечания");
inline const QString NO_REMARK_TEXT = QStringLiteral("Сначала выберите замечание.");
inline const QString DATA_FOLDER_UNAVAILABLE_TITLE = QStringLiteral("Папка данных недоступна");
inline const QString OPEN_FAILED_TITLE = QStringLiteral("Не удалось открыть файл");
// %1 the file's name, %2 the reason, %3 what the author can do.
inline const QString OPEN_FAILED_TEXT = QStringLiteral("Файл «%1» не открыт: %2.\n\n%3");
inline const QString SAVE_FAILED_TITLE = QStringLiteral("Не удалось сохранить файл");
inline const QString SAVE_CHANGES = QStringLiteral("Сохранить изменения?");

}  // namespace tarvelin::gui

// The tab «Метр»: its summary and rows on poems whose metre and rhymes are
// known, a row and an editor line choosing each other, the overlay painted
// over the editor without touching the document, decisions on breaks of the
// metre, the copy with stresses, and a text without verse lines. The window
// is driven by clicks and keys and read through its widgets' names.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <QAbstractTextDocumentLayout>
#include <QComboBox>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeView>

#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "gui/theme.h"
#include "gui/verse_overlay.h"
#include "gui_test_support.h"
#include "window_fixture.h"

namespace fs = std::filesystem;
using namespace tarvelin;
using namespace tarvelin::gui;
using tarvelin::gui::testing::child;
using tarvelin::gui::testing::table_row_count;

namespace {

// Spelling finds nothing: the verse tab does not depend on it.
class NoMistakes : public FallbackChecker {
public:
    std::vector<std::u32string> unrecognised(const std::vector<std::u32string>&) override { return {}; }
    std::vector<std::u32string> candidates(const std::u32string&) override { return {}; }
};

testing::Window open_window() {
    testing::Window w = testing::make_window([] {
        return std::make_unique<SpellingAnalyzer>(LanguageToolFactory{}, [] { return std::make_unique<NoMistakes>(); });
    });
    w.root->show();
    if (!QTest::qWaitForWindowExposed(w.root.get())) qFatal("window not exposed");
    return w;
}

QString poem(const char* name) {
    std::ifstream in(fs::path(TARVELIN_POEMS_DIR) / name, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return QString::fromUtf8(bytes);
}

PoemEditor* editor(const testing::Window& w) { return child<PoemEditor>(w, "text_input"); }
QTreeView* verse_table(const testing::Window& w) { return child<QTreeView>(w, "verse_table"); }
VerseOverlay* overlay(const testing::Window& w) { return child<VerseOverlay>(w, "verse_overlay"); }
QString explanation(const testing::Window& w) { return child<TextView>(w, "highlight_details")->toPlainText(); }

// The text as the author would type or paste it: one undoable edit.
void put_text(const testing::Window& w, const QString& text) {
    QTextCursor cursor(editor(w)->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
}

void click_tab(const testing::Window& w, const QString& label) {
    QTabWidget* tabs = child<QTabWidget>(w, "report_tabs");
    for (int i = 0; i < tabs->count(); ++i) {
        if (tabs->tabText(i) != label) continue;
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
        break;
    }
    QTRY_COMPARE(tabs->tabText(tabs->currentIndex()), label);
}

// Runs the check and waits for the verse table to be filled.
void check(const testing::Window& w, int expected_rows) {
    QTest::mouseClick(child<QPushButton>(w, "analyze_button"), Qt::LeftButton);
    QTRY_COMPARE(table_row_count(verse_table(w)), expected_rows);
}

void click_row(const testing::Window& w, int row) {
    QTreeView* table = verse_table(w);
    testing::click_table_row(table, row);
    QTRY_COMPARE(testing::table_current_row(table), row);
}

QStringList row_cells(const QTreeView* table, int row) {
    QStringList cells;
    for (int c = 0; c < table->model()->columnCount(); ++c) cells << testing::table_row_texts(table, row)[c];
    return cells;
}

// The editor's line (from 1) as the viewport shows it now.
QRect line_rect(const testing::Window& w, int line_number) {
    PoemEditor* e = editor(w);
    const QTextBlock block = e->document()->findBlockByNumber(line_number - 1);
    const QRectF box = e->document()->documentLayout()->blockBoundingRect(block);
    return box.translated(-e->horizontalScrollBar()->value(), -e->verticalScrollBar()->value()).toRect();
}

// Pixels of exactly the alert colour inside a part of the editor's viewport.
int alert_pixels(const testing::Window& w, const QRect& area) {
    QWidget* viewport = editor(w)->viewport();
    const QImage image = viewport->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    const QRgb alert = QColor(QString::fromLatin1(THEME.alert)).rgb();
    int count = 0;
    const QRect pixels(QPoint(qRound(area.left() * scale), qRound(area.top() * scale)),
                       QSize(qRound(area.width() * scale), qRound(area.height() * scale)));
    for (int y = std::max(0, pixels.top()); y <= std::min(image.height() - 1, pixels.bottom()); ++y)
        for (int x = std::max(0, pixels.left()); x <= std::min(image.width() - 1, pixels.right()); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (alert & 0xFFFFFF)) ++count;
    return count;
}

QStringList log_lines(const testing::Window& w) {
    std::ifstream in(w.paths().feedback_log, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString without_accents(QString text) { return text.remove(QChar(0x0301)); }

}  // namespace

class VerseTabTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tab_stands_after_rhythm() {
        const testing::Window w = open_window();
        QTabWidget* tabs = child<QTabWidget>(w, "report_tabs");
        QStringList labels;
        for (int i = 0; i < tabs->count(); ++i) labels << tabs->tabText(i);
        QCOMPARE(labels, (QStringList{"Сводка", "Техника", "Ритмика", "Метр", "Редактор", "Замечания", "Корпус"}));
        QCOMPARE(tabs->widget(3)->objectName(), QStringLiteral("verse_tab"));
    }

    // Metre, feet and rhyme letters as the dev labels give them.
    void summary_and_rows_of_known_poems_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("feet");
        QTest::addColumn<QString>("letters");
        QTest::newRow("Пушкин, Я вас любил: ямб 5, AbAb CdCd")
            << "more/040.txt" << "Ямб 5-стопный · в метре 100 % строк · рифмовка AbAb CdCd" << "5" << "AbAbCdCd";
        // One break: «После ссоры так по́лно, так нежно» keeps the anapaest.
        QTest::newRow("Некрасов: анапест 3, ABAB CDCD EFEF, один сбой")
            << "202.txt" << "Анапест 3-стопный · в метре 92 % строк · рифмовка ABAB CDCD EFEF" << "3"
            << "ABABCDCDEFEF";
    }
    void summary_and_rows_of_known_poems() {
        QFETCH(QString, file);
        QFETCH(QString, summary);
        QFETCH(QString, feet);
        QFETCH(QString, letters);
        const testing::Window w = open_window();
        put_text(w, poem(file.toUtf8().constData()));
        check(w, static_cast<int>(letters.size()));

        QCOMPARE(child<QLabel>(w, "verse_summary")->text(), summary);
        QTreeView* table = verse_table(w);
        QStringList headings;
        for (int c = 0; c < table->model()->columnCount(); ++c)
            headings << table->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headings, (QStringList{"Строка", "Схема", "Стопы", "Окончание", "Рифма", "В метре"}));
        for (int row = 0; row < table_row_count(table); ++row) {
            const QStringList cells = row_cells(table, row);
            QCOMPARE(cells[0], QString::number(row + 1));
            QCOMPARE(cells[2], feet);
            QCOMPARE(cells[4], QString(letters[row]));
            // Upper-case letters mark feminine endings in these poems.
            QCOMPARE(cells[3], letters[row].isUpper() ? QStringLiteral("женское") : QStringLiteral("мужское"));
        }
        if (file == QStringLiteral("202.txt")) {
            QCOMPARE(row_cells(table, 9),
                     (QStringList{"10", "/-/--//-/-", "3", "женское", "F", "ударение на слабом месте «до»"}));
            QCOMPARE(row_cells(table, 0)[5], QStringLiteral("да"));
        }
    }

    void row_selects_editor_line_and_explains() {
        const testing::Window w = open_window();
        put_text(w, poem("202.txt"));
        check(w, 12);
        click_tab(w, QStringLiteral("Метр"));

        click_row(w, 9);
        QTRY_COMPARE(editor(w)->textCursor().blockNumber(), 9);
        const QString text = explanation(w);
        QVERIFY2(text.startsWith(QStringLiteral("Строка 10\nТа́к возьме́м и с неё до́лю сча́стья:\n")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Схема: /-/--//-/-")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("1. Столбец 22: ударение на слабом месте: слог «до» в слове «долю».")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("со строкой 12 «Возвращенье любви и участья...»")), qPrintable(text));
        // The chooser lists that line's breaks, and the decisions are open.
        QComboBox* breaks = child<QComboBox>(w, "verse_break_box");
        QCOMPARE(breaks->count(), 1);
        QVERIFY(child<QPushButton>(w, "verse_ignore_button")->isEnabled());

        // A line in the metre has no breaks to decide on.
        click_row(w, 0);
        QTRY_COMPARE(editor(w)->textCursor().blockNumber(), 0);
        QVERIFY(!child<QPushButton>(w, "verse_ignore_button")->isEnabled());
        QVERIFY(!breaks->isEnabled());
    }

    void editor_click_selects_row() {
        const testing::Window w = open_window();
        put_text(w, poem("more/040.txt") + QStringLiteral("\n\n12345"));
        check(w, 8);
        QTreeView* table = verse_table(w);

        // On another tab a click in the editor chooses no verse row.
        click_tab(w, QStringLiteral("Ритмика"));
        QTest::mouseClick(editor(w)->viewport(), Qt::LeftButton, {}, line_rect(w, 6).center());
        QVERIFY(testing::table_selected_rows(table).isEmpty());

        click_tab(w, QStringLiteral("Метр"));
        QTest::mouseClick(editor(w)->viewport(), Qt::LeftButton, {}, line_rect(w, 6).center());
        QTRY_COMPARE(testing::table_current_row(table), 5);
        QTRY_VERIFY(explanation(w).startsWith(QStringLiteral("Строка 6\n")));

        // A line without vowels has no row: the row stays, the panel says why.
        QTest::mouseClick(editor(w)->viewport(), Qt::LeftButton, {}, line_rect(w, 10).center());
        QTRY_COMPARE(explanation(w), QStringLiteral("В этой строке нет гласных: это не строка стиха."));
        QCOMPARE(testing::table_current_row(table), 5);
    }

    void overlay_leaves_document_untouched() {
        const testing::Window w = open_window();
        const QString text = poem("202.txt");
        put_text(w, text);
        QTextDocument* document = editor(w)->document();
        const int undo_steps = document->availableUndoSteps();
        const QRect viewport_before = editor(w)->viewport()->geometry();
        check(w, 12);
        QVERIFY(!document->isModified());

        click_tab(w, QStringLiteral("Метр"));
        // GIVEN the overlay painted: accents, the alert marks and the margin.
        QTRY_VERIFY(overlay(w)->is_shown());
        QCOMPARE(static_cast<int>(overlay(w)->marks().size()), 12);
        QVERIFY(child<QWidget>(w, "verse_margin")->isVisible());
        QVERIFY(alert_pixels(w, line_rect(w, 10)) > 0);
        QCOMPARE(alert_pixels(w, line_rect(w, 1)), 0);

        // THEN the document is as the author left it.
        QCOMPARE(document->toPlainText(), text);
        QCOMPARE(document->availableUndoSteps(), undo_steps);
        QVERIFY(!document->isModified());
        QVERIFY(!document->toRawText().contains(QChar(0x0301)));
        // AND copying the text copies no accents.
        editor(w)->setFocus();
        editor(w)->selectAll();
        testing::set_clipboard(QString());
        editor(w)->copy();
        QCOMPARE(testing::clipboard(), text);

        // On any other tab the editor is as without the tab.
        click_tab(w, QStringLiteral("Сводка"));
        QTRY_VERIFY(!overlay(w)->is_shown());
        QVERIFY(!child<QWidget>(w, "verse_margin")->isVisible());
        QCOMPARE(editor(w)->viewport()->geometry(), viewport_before);
        QCOMPARE(alert_pixels(w, line_rect(w, 10)), 0);

        // An edit takes the analysis and its marks away.
        click_tab(w, QStringLiteral("Метр"));
        QTRY_VERIFY(overlay(w)->is_shown());
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        end.insertText(QStringLiteral("!"));
        QTRY_VERIFY(!overlay(w)->is_shown());
        QCOMPARE(table_row_count(verse_table(w)), 0);
    }

    void break_decision_logs_and_updates_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("decision");
        QTest::addColumn<QString>("row_status");
        QTest::addColumn<bool>("mark_kept");
        QTest::newRow("Игнорировать: the mark goes")
            << "verse_ignore_button" << "ignored" << "ударение на слабом месте «до» — игнорируется" << false;
        QTest::newRow("Авторский приём: the mark stays")
            << "verse_authorial_button" << "authorial_device" << "ударение на слабом месте «до» — авторский приём"
            << true;
        QTest::newRow("Принять: the mark stays")
            << "verse_accept_button" << "accepted_problem" << "ударение на слабом месте «до» — принято как проблема"
            << true;
    }
    void break_decision_logs_and_updates() {
        QFETCH(QString, button);
        QFETCH(QString, decision);
        QFETCH(QString, row_status);
        QFETCH(bool, mark_kept);
        const testing::Window w = open_window();
        put_text(w, poem("202.txt"));
        check(w, 12);
        click_tab(w, QStringLiteral("Метр"));
        click_row(w, 9);
        QVERIFY(alert_pixels(w, line_rect(w, 10)) > 0);

        QTest::mouseClick(child<QPushButton>(w, button.toLatin1().constData()), Qt::LeftButton);

        // One line in the decision log, in the layout of every decision.
        QTRY_COMPARE(log_lines(w).size(), 1);
        const QJsonObject entry = QJsonDocument::fromJson(log_lines(w).front().toUtf8()).object();
        QCOMPARE(entry.keys().size(), 11);
        QCOMPARE(entry.value("decision").toString(), decision);
        QCOMPARE(entry.value("category").toString(), QStringLiteral("metre"));
        QCOMPARE(entry.value("severity").toString(), QStringLiteral("medium"));
        QCOMPARE(entry.value("line_number").toInt(), 10);
        QCOMPARE(entry.value("fragment").toString(), QStringLiteral("долю"));
        QCOMPARE(entry.value("title").toString(), QStringLiteral("Ударение на слабом месте"));
        QCOMPARE(entry.value("poem_title").toString(), QStringLiteral("Мы с тобой бестолковые люди:"));
        QVERIFY(log_lines(w).front().startsWith(QStringLiteral("{\"created_at\": ")));

        // The row shows the decision; the explanation confirms it.
        QTRY_COMPARE(row_cells(verse_table(w), 9)[5], row_status);
        QVERIFY(explanation(w).contains(QStringLiteral("Решение сохранено: ")));
        QCOMPARE(child<QComboBox>(w, "verse_break_box")->currentText().endsWith(row_status.section(" — ", 1)), true);
        // Only an ignored break loses its mark, on the editor and in the overlay.
        QCOMPARE(alert_pixels(w, line_rect(w, 10)) > 0, mark_kept);
        QCOMPARE(overlay(w)->marks()[9].breaks.empty(), !mark_kept);
        // The other lines are untouched: line 11 keeps the anapaest and has no mark.
        QCOMPARE(alert_pixels(w, line_rect(w, 11)), 0);
        QVERIFY(overlay(w)->marks()[10].breaks.empty());

        // A new check of the same text keeps the decision.
        check(w, 12);
        QTRY_COMPARE(row_cells(verse_table(w), 9)[5], row_status);
    }

    // The author's stress list: a Ctrl+click on a vowel sets that form's
    // stress, the command at the cursor removes it; both are kept in the data
    // folder and the poem is heard again at once.
    void author_sets_and_removes_a_stress() {
        testing::Window w = open_window();
        put_text(w, QStringLiteral("Я помню чудное мгновенье:\nПередо мной явилась ты,\n"
                                   "Как мимолетное виденье,\nКак гений чистой красоты.\n"));
        check(w, 4);
        click_tab(w, QStringLiteral("Метр"));
        QTreeView* table = verse_table(w);
        // Я по́мню чу́дное мгнове́нье: the scheme of the lexicon's readings.
        QCOMPARE(row_cells(table, 0)[1], QStringLiteral("-/-/---/-"));
        const fs::path list = w.paths().user_stresses;

        // GIVEN «Метр» shown; WHEN the author Ctrl+clicks the о of «чудное»
        // (line 1, column 12), on the middle of its glyph.
        QTextCursor at(editor(w)->document());
        at.setPosition(12);
        const int left = editor(w)->cursorRect(at).center().x();
        at.setPosition(13);
        const QPoint vowel((left + editor(w)->cursorRect(at).center().x()) / 2, editor(w)->cursorRect(at).center().y());
        // A plain click only chooses the line.
        QTest::mouseClick(editor(w)->viewport(), Qt::LeftButton, Qt::NoModifier, vowel);
        QVERIFY(!fs::exists(list));
        QTest::mouseClick(editor(w)->viewport(), Qt::LeftButton, Qt::ControlModifier, vowel);

        // THEN the list holds the form with its stress, and the check heard it.
        QTRY_COMPARE(row_cells(table, 0)[1], QStringLiteral("-/--/--/-"));  // чудно́е
        std::ifstream in(list, std::ios::binary);
        const std::string stored{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        QCOMPARE(QString::fromStdString(stored), QStringLiteral("{\n  \"stresses\": [\n    \"чудно\u0301е\"\n  ]\n}"));
        QCOMPARE(fs::status(list).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        QVERIFY(row_cells(table, 0)[5] != QStringLiteral("да"));  // the author's stress breaks the iamb

        // WHEN the cursor stands in the word and «Убрать своё ударение» is pressed,
        // THEN the entry goes and the lexicon's reading is back.
        QTextCursor cursor = editor(w)->textCursor();
        cursor.setPosition(10);
        editor(w)->setTextCursor(cursor);
        QTest::mouseClick(child<QPushButton>(w, "verse_remove_stress_button"), Qt::LeftButton);
        QTRY_COMPARE(row_cells(table, 0)[1], QStringLiteral("-/-/---/-"));
        std::ifstream again(list, std::ios::binary);
        const std::string emptied{std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()};
        QCOMPARE(QString::fromStdString(emptied), QStringLiteral("{\n  \"stresses\": []\n}"));

        // The command at the cursor sets a stress too: on the vowel after the
        // cursor (the о of «мгновенье», line 1, column 18).
        cursor.setPosition(18);
        editor(w)->setTextCursor(cursor);
        QTest::mouseClick(child<QPushButton>(w, "verse_stress_button"), Qt::LeftButton);
        QTRY_COMPARE(row_cells(table, 0)[1], QStringLiteral("-/-/--/--"));  // мгно́венье
        std::ifstream third(list, std::ios::binary);
        const std::string set{std::istreambuf_iterator<char>(third), std::istreambuf_iterator<char>()};
        QVERIFY(QString::fromStdString(set).contains(QStringLiteral("\"мгно\u0301венье\"")));
    }

    void copy_with_stresses() {
        testing::Window w = open_window();
        const QString text = poem("202.txt");
        put_text(w, text);
        check(w, 12);
        click_tab(w, QStringLiteral("Метр"));

        testing::set_clipboard(QStringLiteral("прежнее"));
        QTest::mouseClick(child<QPushButton>(w, "verse_copy_button"), Qt::LeftButton);
        QTRY_VERIFY(testing::clipboard() != QStringLiteral("прежнее"));
        const QString copied = testing::clipboard();
        const QStringList lines = copied.split(QLatin1Char('\n'));
        QCOMPARE(lines[0], QStringLiteral("Мы с тобо́й бестолко́вые лю́ди:"));
        // ё is stressed by itself and takes no accent.
        QCOMPARE(lines[5], QStringLiteral("Всё, что ду́шу волну́ет и му́чит!"));
        // A е whose only reading has ё is copied as ё (нее: неё); the text
        // is otherwise the author's.
        QCOMPARE(lines[9], QStringLiteral("Та́к возьме́м и с неё до́лю сча́стья:"));
        QCOMPARE(without_accents(copied).replace(QChar(0x0451), QChar(0x0435)), QString(text).replace(QChar(0x0451), QChar(0x0435)));
        QVERIFY(!editor(w)->document()->toRawText().contains(QChar(0x0301)));

        // Ctrl+Alt+C does the same while the tab is shown, and nothing elsewhere.
        w.root->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.root.get()));
        testing::set_clipboard(QStringLiteral("прежнее"));
        editor(w)->setFocus();
        QTest::keyClick(editor(w), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        QTRY_COMPARE(testing::clipboard(), copied);

        click_tab(w, QStringLiteral("Ритмика"));
        testing::set_clipboard(QStringLiteral("прежнее"));
        editor(w)->setFocus();
        QTest::keyClick(editor(w), Qt::Key_C, Qt::ControlModifier | Qt::AltModifier);
        QTest::qWait(50);
        QCOMPARE(testing::clipboard(), QStringLiteral("прежнее"));
    }

    void text_without_verse_lines() {
        const testing::Window w = open_window();
        put_text(w, QStringLiteral("12345\n\n67 — 89"));
        QTest::mouseClick(child<QPushButton>(w, "analyze_button"), Qt::LeftButton);
        QTRY_COMPARE(child<QLabel>(w, "verse_summary")->text(),
                     QStringLiteral("В тексте нет строк стиха, поэтому метр и рифмы не определены."));
        QCOMPARE(table_row_count(verse_table(w)), 0);
        QVERIFY(!child<QPushButton>(w, "verse_copy_button")->isEnabled());
        click_tab(w, QStringLiteral("Метр"));
        QTRY_VERIFY(overlay(w)->is_shown());
        QVERIFY(overlay(w)->marks().empty());
        QCOMPARE(editor(w)->document()->toPlainText(), QStringLiteral("12345\n\n67 — 89"));
    }
};

TARVELIN_GUI_TEST_MAIN(VerseTabTest)
#include "verse_tab_test.moc"

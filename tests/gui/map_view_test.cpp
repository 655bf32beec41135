// The map view on its own: it paints what a report text view paints for the
// same rows, selects and copies by mouse, keys and context menu, and scrolls
// sideways as far as its widest row.
#include <functional>
#include <utility>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>

#include "gui/layout_helpers.h"
#include "gui/map_view.h"
#include "gui/text_views.h"
#include "gui/theme.h"
#include "gui_test_support.h"
#include "window_fixture.h"

namespace tarvelin::gui {

namespace {

// One colour serves both views: it is the marker format in the text view and the single look given
// to the map. The pixel comparison depends on the two matching.
const QColor MARKER_COLOUR(QStringLiteral("#B84A4A"));

// A report view as the maps were before: a text view, unwrapped, each "!" in
// the marker's colour and bold.
void fill_text_view(TextView* view, const QStringList& rows) {
    QTextCharFormat marker;
    marker.setForeground(MARKER_COLOUR);
    FontSpec bold_mono = FONTS.mono;
    bold_mono.bold = true;
    marker.setFont(make_font(bold_mono));
    QTextCursor cursor(view->document());
    // All rows are joined, then split on each "!", and every marker is inserted between two pieces
    // in its own format. For example, {"a!b", "!"} joins to "a!b\n!" and splits into "a", "b\n"
    // and "", which are inserted as "a", "!", "b\n", "!", "".
    const QStringList pieces = rows.join(QLatin1Char('\n')).split(QLatin1Char('!'));
    // An explicit empty format keeps the marker's format from carrying over to the plain text that
    // follows.
    cursor.insertText(pieces.front(), QTextCharFormat());
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        cursor.insertText(QStringLiteral("!"), marker);
        cursor.insertText(pieces[i], QTextCharFormat());
    }
    // Moving the cursor back to the start leaves the view scrolled to the top with nothing
    // selected, as the map starts.
    view->moveCursor(QTextCursor::Start);
}

// There is one span per "!", at its row and column, so the map marks exactly the characters
// fill_text_view formats.
std::vector<MapSpan> marker_spans(const QStringList& rows) {
    std::vector<MapSpan> spans;
    for (int row = 0; row < rows.size(); ++row)
        for (int column = 0; column < rows[row].size(); ++column)
            if (rows[row][column] == QLatin1Char('!')) spans.push_back({row, column, 1, 0});
    return spans;
}

// Rows like the rhythm map's: a legend, a blank row, a header, bars with
// markers, rows ending in blanks, and one row longer than the rest.
QStringList map_rows() {
    QStringList rows{QStringLiteral("! сильное   • среднее   ↓ обрыв   ↑ рост   · норма"), QString(),
                     QStringLiteral("№  Карта                          Слоги   Δ     М")};
    // For i = 7 the row is "07 ", seven full blocks left-aligned in 30 columns (a negative width
    // pads on the right), "    7", "   +1.0  " and "!", since 7 is a multiple of 7. For i = 30 the
    // bar is 30 blanks and the count is 0.
    for (int i = 1; i <= 60; ++i)
        rows << QStringLiteral("%1 %2 %3   +1.0  %4")
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .arg(QString(i % 30, QChar(0x2588)), -30)
                    .arg(i % 30, 5)
                    .arg(i % 7 == 0 ? QStringLiteral("!") : QStringLiteral("·"));
    // These rows end in blanks, have a short shaded row, and finish with one 120-character row
    // that is wider than any bar.
    rows << QStringLiteral("61 · ") << QStringLiteral("62 ░ L A ") << QString(120, QLatin1Char('x'));
    return rows;
}

// A window styled as the program's, a text view and a map view of one size
// side by side, and an entry that holds the focus.
struct Views {
    QWidget root;
    TextView* text_view = nullptr;
    MapView* map = nullptr;
    QLineEdit* entry = nullptr;

    Views() {
        // Both views get the same style, palette, font and style sheet, so a pixel difference can
        // only come from how each one paints.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QPalette palette = root.palette();
        palette.setColor(QPalette::Window, theme_colour(THEME.bg));
        palette.setColor(QPalette::WindowText, theme_colour(THEME.text));
        root.setPalette(palette);
        root.setFont(make_font(FONTS.ui));
        root.setStyleSheet(build_style_sheet());
        QVBoxLayout* layout = column_layout(&root);
        entry = new QLineEdit(&root);
        layout->addWidget(entry);
        QFrame* pair = make_frame(&root);
        QHBoxLayout* pair_layout = row_layout(pair);
        layout->addWidget(pair, 1);
        QFrame* left = make_frame(pair);
        QFrame* right = make_frame(pair);
        pair_layout->addWidget(left, 1);
        pair_layout->addWidget(right, 1);
        // Unwrapped, the text view scrolls sideways as the map does, so the horizontal ranges can
        // be compared.
        text_view = add_report_view(left, std::nullopt, FONTS.mono);
        text_view->set_unwrapped();
        map = new MapView(right);
        // The look property makes the style sheet treat the map as it treats a report view.
        map->setProperty(LOOK_PROPERTY, QString::fromLatin1(LOOK_REPORT));
        map->setFont(make_font(FONTS.mono));
        map->set_caret_colour(theme_colour(THEME.accent));
        map->set_looks({{MARKER_COLOUR, true}});
        column_layout(right)->addWidget(map, 1);
        // Both halves have a stretch of 1, so the two views get the same size; the painting test
        // checks this before comparing.
        root.resize(1000, 440);
    }
    void show() {
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        // Focus goes to the entry only after the window is exposed, so neither view holds it.
        entry->setFocus();
    }
    void fill(const QStringList& rows) {
        fill_text_view(text_view, rows);
        // The map gets the same text as the text view, with its markers as spans.
        map->set_text(rows.join(QLatin1Char('\n')), marker_spans(rows));
    }
};

// Converting to one format makes QImage's == compare pixels, whatever format each grab came in.
QImage picture(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

class MapViewTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void paints_as_a_report_text_view_data();
    void paints_as_a_report_text_view();
    void keys_and_mouse_select_and_copy();
    void scroll_range_reaches_the_widest_row();
    void wheel_scrolls_as_a_text_view();
    void context_menu_copies_and_selects_all();
    void screen_reader_reads_the_rows_and_the_hint();
};

void MapViewTest::paints_as_a_report_text_view_data() {
    QTest::addColumn<std::function<void(Views&)>>("state");
    // The same range is set in both views. The text view needs a document offset, computed as the
    // block's position plus the column. For example, (0, 5) to (5, 7) runs from the legend across
    // the blank row and into the bars.
    const auto select = [](Views& v, int from_row, int from_column, int to_row, int to_column) {
        const QTextDocument* document = v.text_view->document();
        QTextCursor cursor(v.text_view->document());
        cursor.setPosition(document->findBlockByNumber(from_row).position() + from_column);
        cursor.setPosition(document->findBlockByNumber(to_row).position() + to_column, QTextCursor::KeepAnchor);
        v.text_view->setTextCursor(cursor);
        v.map->set_selection({from_row, from_column}, {to_row, to_column});
    };
    // A negative value stands for the bar's maximum, so "-1, -1" scrolls both views to their far
    // end.
    const auto scroll = [](Views& v, int down, int across) {
        for (QAbstractScrollArea* view : {static_cast<QAbstractScrollArea*>(v.text_view),
                                          static_cast<QAbstractScrollArea*>(v.map)}) {
            view->verticalScrollBar()->setValue(down < 0 ? view->verticalScrollBar()->maximum() : down);
            view->horizontalScrollBar()->setValue(across < 0 ? view->horizontalScrollBar()->maximum() : across);
        }
    };
    QTest::newRow("first rows, markers bold and coloured") << std::function<void(Views&)>([](Views&) {});
    QTest::newRow("selection over rows and a blank row")
        << std::function<void(Views&)>([select](Views& v) { select(v, 0, 5, 5, 7); });
    // Rows 63 and 64 end in blanks, and the selection stops at column 0 of row 65, the
    // 120-character row.
    QTest::newRow("selection ending at a row start after trailing blanks")
        << std::function<void(Views&)>([select](Views& v) { select(v, 58, 2, 65, 0); });
    QTest::newRow("scrolled by pixels") << std::function<void(Views&)>([scroll](Views& v) { scroll(v, 137, 33); });
    QTest::newRow("scrolled to the far end") << std::function<void(Views&)>([scroll](Views& v) { scroll(v, -1, -1); });
    QTest::newRow("wrapped hint") << std::function<void(Views&)>([](Views& v) {
        const QString hint = QStringLiteral("Сначала нажмите «Проверить текст». ").repeated(4);
        // The text view would write it in the format of the marker it starts with.
        v.text_view->setCurrentCharFormat(QTextCharFormat());
        v.text_view->show_hint(hint);
        v.map->show_hint(hint);
    });
    QTest::newRow("nothing") << std::function<void(Views&)>([](Views& v) {
        v.text_view->setPlainText(QString());
        v.map->clear();
    });
}

void MapViewTest::paints_as_a_report_text_view() {
    QFETCH(std::function<void(Views&)>, state);
    Views v;
    v.fill(map_rows());
    v.show();
    state(v);
    QCOMPARE(v.map->size(), v.text_view->size());
    // Painted once, so that every row in sight is measured.
    (void)picture(v.map);
    // Queued calls are run, so the ranges that depend on the rows just measured are updated before
    // they are read.
    testing::after_queued_calls();
    // Ranges and positions must agree first; otherwise a picture mismatch would only reflect a
    // different scroll state.
    QCOMPARE(v.map->verticalScrollBar()->maximum(), v.text_view->verticalScrollBar()->maximum());
    QCOMPARE(v.map->horizontalScrollBar()->maximum(), v.text_view->horizontalScrollBar()->maximum());
    QCOMPARE(v.map->verticalScrollBar()->value(), v.text_view->verticalScrollBar()->value());
    QCOMPARE(v.map->horizontalScrollBar()->value(), v.text_view->horizontalScrollBar()->value());
    QCOMPARE(picture(v.map), picture(v.text_view));
}

void MapViewTest::keys_and_mouse_select_and_copy() {
    const QStringList rows{QStringLiteral("альфа бета"), QStringLiteral("гамма"), QString(), QStringLiteral("дельта")};
    // keys turns a list of key presses into an action that sends them to the map in order.
    const auto keys = [](std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>> presses) {
        // Copied: the list's own array ends with the full expression.
        return [presses = std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>(presses)](MapView* map) {
            for (const auto& [key, modifiers] : presses) QTest::keyClick(map, key, modifiers);
        };
    };
    // Column positions are multiples of the width of "x", which assumes the map's monospace font.
    // y_of aims at the middle of a row.
    const auto x_of = [](MapView* map, int column) {
        return static_cast<int>(column * map->fontMetrics().horizontalAdvance(QLatin1Char('x')));
    };
    const auto y_of = [](MapView* map, int row) { return static_cast<int>((row + 0.5) * map->row_height()); };
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const struct {
        const char* name;
        std::function<void(MapView*)> act;
        QString selected;
    } cases[] = {
        {"shift and right arrows", keys({{Qt::Key_Right, shift}, {Qt::Key_Right, shift}, {Qt::Key_Right, shift}}),
         QStringLiteral("аль")},
        {"shift and down takes the line break", keys({{Qt::Key_Down, shift}}), QStringLiteral("альфа бета\n")},
        {"down keeps the column", keys({{Qt::Key_End, {}}, {Qt::Key_Down, {}}, {Qt::Key_Home, shift}}),
         QStringLiteral("гамма")},
        {"left without shift ends a selection at its start",
         keys({{Qt::Key_End, shift}, {Qt::Key_Left, {}}, {Qt::Key_Right, shift}}), QStringLiteral("а")},
        {"over an empty row to the end", keys({{Qt::Key_Down, {}}, {Qt::Key_End, Qt::ControlModifier | shift}}),
         QStringLiteral("гамма\n\nдельта")},
        {"page down from the start", keys({{Qt::Key_PageDown, shift}}), QStringLiteral("альфа бета\nгамма\n\n")},
        {"words", keys({{Qt::Key_Right, Qt::ControlModifier | shift}}), QStringLiteral("альфа ")},
        {"control and A", keys({{Qt::Key_A, Qt::ControlModifier}}), rows.join(QLatin1Char('\n'))},
        {"mouse drag over two rows",
         [&](MapView* map) {
             QTest::mousePress(map->viewport(), Qt::LeftButton, {}, QPoint(x_of(map, 2), y_of(map, 0)));
             // The move event is built by hand so that it carries Qt::LeftButton among its
             // buttons, which makes the map treat it as a drag.
             QMouseEvent move(QEvent::MouseMove, QPointF(x_of(map, 3), y_of(map, 1)),
                              map->viewport()->mapToGlobal(QPointF(x_of(map, 3), y_of(map, 1))), Qt::NoButton,
                              Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(map->viewport(), &move);
             QTest::mouseRelease(map->viewport(), Qt::LeftButton, {}, QPoint(x_of(map, 3), y_of(map, 1)));
         },
         QStringLiteral("ьфа бета\nгам")},
        {"mouse with shift extends",
         [&](MapView* map) {
             QTest::mouseClick(map->viewport(), Qt::LeftButton, {}, QPoint(x_of(map, 1), y_of(map, 3)));
             // The plain click puts the caret after "д" in "дельта", and the shift-click extends
             // to column 4, giving "ель".
             QTest::mouseClick(map->viewport(), Qt::LeftButton, shift, QPoint(x_of(map, 4), y_of(map, 3)));
         },
         QStringLiteral("ель")},
        {"double click takes a word",
         [&](MapView* map) { QTest::mouseDClick(map->viewport(), Qt::LeftButton, {}, QPoint(x_of(map, 7), y_of(map, 0))); },
         QStringLiteral("бета")},
    };
    for (const auto& c : cases) {
        // Each case gets fresh views, so no selection or caret position carries over from the
        // previous case.
        Views v;
        v.map->set_text(rows.join(QLatin1Char('\n')));
        v.show();
        v.map->setFocus();
        // The clipboard is preset, so a Ctrl+C that copied nothing would leave "прежнее" and fail
        // the check.
        QApplication::clipboard()->setText(QStringLiteral("прежнее"));
        c.act(v.map);
        QVERIFY2(v.map->selected_text() == c.selected, c.name);
        // Control and C puts exactly that on the clipboard.
        QTest::keyClick(v.map, Qt::Key_C, Qt::ControlModifier);
        QVERIFY2(QApplication::clipboard()->text() == c.selected, c.name);
    }

    // Nothing selected: the clipboard keeps what it had.
    Views v;
    v.map->set_text(rows.join(QLatin1Char('\n')));
    v.show();
    v.map->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("прежнее"));
    QTest::keyClick(v.map, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("прежнее"));
}

void MapViewTest::scroll_range_reaches_the_widest_row() {
    // GIVEN rows of 30 characters and, far below, a row of 9 characters that
    // tabs make the widest of all
    QStringList rows(300, QString(30, QLatin1Char('x')));
    // The eight tabs take more width than the 30 characters of the other rows, although the row is
    // only nine characters long.
    rows[250] = QStringLiteral("\t\t\t\t\t\t\t\tx");
    Views v;
    v.fill(rows);
    v.show();
    (void)picture(v.map);
    testing::after_queued_calls();
    // THEN the range first covers the longest rows in characters
    const int thirty = static_cast<int>(std::ceil(v.map->fontMetrics().horizontalAdvance(rows[0])));
    QCOMPARE(v.map->horizontalScrollBar()->maximum(), thirty - v.map->viewport()->width() > 0
                                                          ? thirty - v.map->viewport()->width()
                                                          : 0);
    // WHEN the wide row comes into sight THEN the range reaches its end, as
    // the text view's does for the same rows
    for (QAbstractScrollArea* view : {static_cast<QAbstractScrollArea*>(v.text_view),
                                      static_cast<QAbstractScrollArea*>(v.map)})
        view->verticalScrollBar()->setValue(static_cast<int>(245 * v.map->row_height()));
    (void)picture(v.map);
    testing::after_queued_calls();
    QVERIFY(v.text_view->horizontalScrollBar()->maximum() > 0);
    QCOMPARE(v.map->horizontalScrollBar()->maximum(), v.text_view->horizontalScrollBar()->maximum());
    // and a caret moved to the row's end by keys is scrolled into sight
    v.map->verticalScrollBar()->setValue(0);
    v.map->setFocus();
    // A caret at column 9 of row 250, the row's end, must pull the horizontal bar to its maximum.
    v.map->set_selection({250, 9}, {250, 9});
    QCOMPARE(v.map->horizontalScrollBar()->value(), v.map->horizontalScrollBar()->maximum());
}

void MapViewTest::wheel_scrolls_as_a_text_view() {
    Views v;
    // The rows are long and many, so both bars can move in either direction from 100.
    v.fill(QStringList(300, QString(200, QLatin1Char('x'))));
    v.show();
    // Plain: three rows' steps; Shift: a page; Control: nothing (the text
    // view's zoom leaves type set in pixels alone).
    for (const Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::AltModifier)}) {
        QList<int> positions;
        for (QAbstractScrollArea* view : {static_cast<QAbstractScrollArea*>(v.text_view),
                                          static_cast<QAbstractScrollArea*>(v.map)}) {
            view->verticalScrollBar()->setValue(100);
            view->horizontalScrollBar()->setValue(100);
            // A delta of -120 is one wheel notch downwards. Each view starts from 100 on both
            // bars, so their results can be compared directly.
            QWheelEvent wheel(QPointF(10, 10), view->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
            positions << view->verticalScrollBar()->value() << view->horizontalScrollBar()->value();
        }
        // The first two positions belong to the text view and the last two to the map; the map
        // must end where the text view does for every modifier.
        QCOMPARE(positions.mid(2), positions.mid(0, 2));
    }
}

void MapViewTest::context_menu_copies_and_selects_all() {
    Views v;
    const QStringList rows{QStringLiteral("первая"), QStringLiteral("вторая")};
    v.map->set_text(rows.join(QLatin1Char('\n')));
    v.show();
    QApplication::clipboard()->setText(QStringLiteral("прежнее"));

    // Opens the menu, records its entries and chooses the one named.
    const auto choose = [&](const QString& entry) {
        QStringList entries;
        // choose returns the entries as soon as sendEvent returns, so the zero timer must run
        // while the menu is open, inside the menu's own event loop. It records the entries,
        // triggers the chosen one and closes the menu, which lets sendEvent return.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) entries << action->text() + (action->isEnabled() ? "" : " (off)");
            for (QAction* action : menu->actions())
                if (action->text() == entry) action->trigger();
            menu->close();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), v.map->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(v.map->viewport(), &event);
        return entries;
    };
    // Nothing selected: copying is offered but off.
    QCOMPARE(choose(QStringLiteral("Выделить всё")),
             (QStringList{QStringLiteral("&Копировать (off)"), QStringLiteral("Выделить всё")}));
    // "Выделить всё" selected both rows, joined by a line break, which then makes the copy entry
    // available.
    QCOMPARE(v.map->selected_text(), QStringLiteral("первая\nвторая"));
    QCOMPARE(choose(QStringLiteral("&Копировать")),
             (QStringList{QStringLiteral("&Копировать"), QStringLiteral("Выделить всё")}));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("первая\nвторая"));
}

void MapViewTest::screen_reader_reads_the_rows_and_the_hint() {
    MapView view;
    view.set_text(QStringLiteral("Мороз и солнце\n-/-/-/-/-"));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(&view);
    QVERIFY(reader);
    // The map is presented to screen readers as read-only editable text whose value is the whole
    // text.
    QCOMPARE(reader->role(), QAccessible::EditableText);
    QVERIFY(reader->state().readOnly);
    QCOMPARE(reader->text(QAccessible::Value), QStringLiteral("Мороз и солнце\n-/-/-/-/-"));
    view.show_hint(QStringLiteral("Нет строк."));
    // Once a hint is shown, the hint replaces the rows as the readable value.
    QCOMPARE(reader->text(QAccessible::Value), QStringLiteral("Нет строк."));
}

}  // namespace tarvelin::gui

TARVELIN_GUI_TEST_MAIN(tarvelin::gui::MapViewTest)
#include "map_view_test.moc"

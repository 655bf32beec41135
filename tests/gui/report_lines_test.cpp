// Sentences and summary lines over the report views at the smallest window:
// the metrics' hint read whole before the first check, the verse summary on
// one line.
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>

#include "gui/summary_line.h"
#include "window_fixture.h"

using namespace tarvelin::gui;
using namespace tarvelin::gui::testing;

class ReportLinesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void metrics_hint_wraps_and_the_chart_does_not();
    void summary_line_gives_up_whole_words_data();
    void summary_line_gives_up_whole_words();
    void a_message_wraps();
};

void ReportLinesTest::metrics_hint_wraps_and_the_chart_does_not() {
    Window w = make_window();
    w.root->resize(1050, 700);
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    auto* metrics = child<TextView>(w, "summary_metrics");

    // Before any check the hint is read whole inside the view
    QTRY_VERIFY(metrics->document()->size().width() <= metrics->viewport()->width());
    QCOMPARE(metrics->toPlainText(), QStringLiteral("Сначала нажмите «Проверить текст»."));
    QVERIFY(!metrics->horizontalScrollBar()->isVisible());
    QVERIFY(metrics->document()->documentLayout()->blockBoundingRect(metrics->document()->firstBlock()).height() >
            metrics->fontMetrics().lineSpacing());

    // After a check the chart's rows are never wrapped
    insert_into_editor(w.app, QStringLiteral("Мороз и солнце; день чудесный!\nЕщё ты дремлешь, друг прелестный"));
    run_check(w.app);
    QCOMPARE(metrics->lineWrapMode(), QTextEdit::NoWrap);
    // …and the hint wraps again once the text changed
    type_text(editor(w.app), QStringLiteral("а"));
    QTRY_COMPARE(metrics->lineWrapMode(), QTextEdit::WidgetWidth);
}

void ReportLinesTest::summary_line_gives_up_whole_words_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("shown");
    const QString text = QStringLiteral("Ямб · в метре 94 % строк · рифмовка AbAb CdCd EfEf GhGh");
    QTest::newRow("room for all") << 2000 << text;
    QTest::newRow("one scheme less") << -1 << QStringLiteral("Ямб · в метре 94 % строк · рифмовка AbAb CdCd EfEf …");
    QTest::newRow("no schemes") << -2 << QStringLiteral("Ямб · в метре 94 % строк · рифмовка …");
}

void ReportLinesTest::summary_line_gives_up_whole_words() {
    QFETCH(int, width);
    QFETCH(QString, shown);
    const QString text = QStringLiteral("Ямб · в метре 94 % строк · рифмовка AbAb CdCd EfEf GhGh");
    SummaryLine line;
    line.show_summary(text);
    // Negative rows: just wide enough for the expected shortening.
    if (width < 0) width = line.fontMetrics().horizontalAdvance(shown) + 2;
    line.resize(width, line.sizeHint().height());
    line.show();
    QVERIFY(QTest::qWaitForWindowExposed(&line));

    QCOMPARE(line.shown_text(), shown);
    QCOMPARE(line.text(), text);  // what is read and copied stays whole
    QCOMPARE(line.toolTip(), shown == text ? QString() : text);
    QVERIFY(!line.wordWrap());
    QVERIFY(line.minimumSizeHint().width() < line.fontMetrics().horizontalAdvance(text) / 2);
}

void ReportLinesTest::a_message_wraps() {
    SummaryLine line;
    line.show_summary(QStringLiteral("Ямб · в метре 94 % строк · рифмовка AbAb CdCd EfEf GhGh"));
    const QString message = QStringLiteral("В тексте одна строка стиха: метр и рифмы определяются по двум строкам и больше.");
    line.show_message(message);
    QVERIFY(line.wordWrap());
    QCOMPARE(line.shown_text(), message);
    QCOMPARE(line.toolTip(), QString());
}

TARVELIN_GUI_TEST_MAIN(ReportLinesTest)
#include "report_lines_test.moc"

// The window readable at its default size and at its smallest: every column
// title and the usual entries of the fixed columns whole, chart rows never
// wrapped, the remark's whole text in the details, the filter's arrow drawn,
// the corpus preview wider than the list. A real check of a real poem, with a
// spelling check that flags chosen words.
#include <memory>

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTreeView>

#include "gui/drop_down.h"
#include "gui/issues_panel.h"
#include "gui/map_view.h"
#include "gui/report_table.h"
#include "gui/theme.h"
#include "gui_test_support.h"
#include "window_fixture.h"

using namespace tarvelin;
using namespace tarvelin::gui;
using tarvelin::gui::testing::child;
using tarvelin::gui::testing::table_row_count;
using tarvelin::gui::testing::table_row_texts;
using tarvelin::gui::testing::editor;
using tarvelin::gui::testing::Window;

namespace {

class FlaggingLanguageTool : public LanguageToolChecker {
public:
    std::vector<LanguageToolMatch> check(const std::u32string& text) override {
        std::vector<LanguageToolMatch> matches;
        for (const std::u32string word : {U"листья", U"Herr"}) {
            const std::size_t at = text.find(word);
            if (at == std::u32string::npos) continue;
            LanguageToolMatch match;
            match.offset = static_cast<long long>(at);
            match.length = static_cast<long long>(word.size());
            match.replacements = std::vector<std::u32string>{U"листья", U"листы"};
            match.message = U"Возможная орфографическая ошибка.";
            matches.push_back(std::move(match));
        }
        return matches;
    }
};

QString poem(const char* name) {
    QFile file(QStringLiteral(TARVELIN_POEMS_DIR "/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) qFatal("no poem %s", name);
    return QString::fromUtf8(file.readAll());
}

void show_tab(const Window& w, const char* name) {
    child<QTabWidget>(w, "report_tabs")->setCurrentWidget(child<QWidget>(w, name));
    // The newly shown tab lays itself out through the event loop.
    tarvelin::gui::testing::after_queued_calls();
}

// Whether every row of a text view stands on one line, whole in its viewport.
bool rows_whole(const QTextEdit* view, QString* why) {
    if (view->lineWrapMode() != QTextEdit::NoWrap) {
        *why = QStringLiteral("wraps its rows");
        return false;
    }
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        if (block.layout()->lineCount() > 1) {
            *why = QStringLiteral("row on %1 lines: %2").arg(block.layout()->lineCount()).arg(block.text());
            return false;
        }
    return true;
}

// A map never wraps: every row stays one line, and the view scrolls sideways
// as far as the widest of them.
bool rows_whole(const MapView* view, QString* why) {
    if (view->shows_hint()) {
        *why = QStringLiteral("wraps its rows");
        return false;
    }
    for (int r = 0; r < view->row_count(); ++r)
        if (view->fontMetrics().horizontalAdvance(view->row(r).toString()) > view->content_width() + 1) {
            *why = QStringLiteral("row out of reach: %1").arg(view->row(r));
            return false;
        }
    return true;
}

}  // namespace

class ReadabilityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readable_at_size_data();
    void readable_at_size();
};

void ReadabilityTest::readable_at_size_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("default 1180x760") << QSize(1180, 760);
    QTest::newRow("smallest 1050x700") << QSize(1050, 700);
}

void ReadabilityTest::readable_at_size() {
    QFETCH(QSize, size);
    // GIVEN the window at that size with a checked poem
    Window w = tarvelin::gui::testing::make_window(
        [] { return std::make_unique<SpellingAnalyzer>([] { return std::make_unique<FlaggingLanguageTool>(); }); });
    w.root->resize(size);
    w.root->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    QCOMPARE(w.root->size(), size);
    editor(w.root.get())->setPlainText(poem("211.txt"));
    QTest::mouseClick(child<QPushButton>(w, "analyze_button"), Qt::LeftButton);
    auto* remarks = child<QTreeView>(w, "remark_table");
    QTRY_VERIFY(table_row_count(remarks) > 10);

    // THEN every table shows every title whole without a sideways scroll, and
    // the entries of its fixed columns whole
    const struct {
        const char* tab;
        const char* table;
    } tables[] = {{"summary_tab", "category_table"},
                  {"summary_tab", "top_lines_table"},
                  {"tech_tab", "technical_table"},
                  {"issues_tab", "remark_table"}};
    for (const auto& t : tables) {
        show_tab(w, t.tab);
        auto* table = child<ReportTable>(w, t.table);
        QHeaderView* header = table->header();
        int total = 0;
        for (int c = 0; c < table->model()->columnCount(); ++c) {
            const QString title = table->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                     qPrintable(QStringLiteral("%1: \"%2\" %3 < %4")
                                    .arg(t.table, title)
                                    .arg(header->sectionSize(c))
                                    .arg(header->sectionSizeHint(c))));
            total += header->sectionSize(c);
        }
        QVERIFY2(total <= table->viewport()->width(),
                 qPrintable(QStringLiteral("%1: %2 px of columns in %3 px").arg(t.table).arg(total).arg(table->viewport()->width())));
        for (int r = 0; r < table_row_count(table); ++r)
            for (int c = 0; c < table->model()->columnCount(); ++c) {
                if (table->stretches(c)) continue;  // the stretching text columns may cut
                const QString entry = table_row_texts(table, r)[c];
                QVERIFY2(table->fontMetrics().horizontalAdvance(entry) + 6 <= header->sectionSize(c),
                         qPrintable(QStringLiteral("%1: \"%2\" cut").arg(t.table, entry)));
            }
    }

    // ... the charts keep each row on one line, the summary's two whole
    show_tab(w, "summary_tab");
    for (const char* name : {"summary_metrics", "summary_bars", "rhythm_map", "style_map"}) {
        if (QString::fromLatin1(name) == QLatin1String("rhythm_map")) show_tab(w, "rhythm_tab");
        if (QString::fromLatin1(name) == QLatin1String("style_map")) show_tab(w, "editor_tab");
        QString why;
        if (QString::fromLatin1(name).startsWith(QLatin1String("summary"))) {
            auto* view = child<TextView>(w, name);
            QVERIFY2(rows_whole(view, &why), qPrintable(QStringLiteral("%1: %2").arg(name, why)));
            QVERIFY2(!view->horizontalScrollBar()->isVisible(), name);
        } else {
            const auto* view = child<MapView>(w, name);
            QVERIFY(view->row_count() > 3);
            QVERIFY2(rows_whole(view, &why), qPrintable(QStringLiteral("%1: %2").arg(name, why)));
        }
    }

    // ... a spelling remark, chosen in the table, shows its whole text in the
    // details and its whole explanation under the editor
    show_tab(w, "issues_tab");
    int spelling = -1;
    for (int r = 0; r < table_row_count(remarks) && spelling < 0; ++r)
        if (table_row_texts(remarks, r)[1] == QStringLiteral("орфография")) spelling = r;
    QVERIFY(spelling >= 0);
    QSignalSpy selected(child<IssuesPanel>(w, "issues_tab"), &IssuesPanel::remarkSelected);
    testing::click_table_row(remarks, spelling);
    QVERIFY(selected.wait(2000));
    for (const char* name : {"issue_details", "highlight_details"}) {
        auto* view = child<TextView>(w, name);
        QVERIFY(view->toPlainText().contains(QStringLiteral("листья")));
        QVERIFY2(view->document()->size().height() <= view->viewport()->height(),
                 qPrintable(QStringLiteral("%1: %2 px of text in %3 px")
                                .arg(name)
                                .arg(view->document()->size().height())
                                .arg(view->viewport()->height())));
    }

    // ... the filter's drop-down draws its arrow in the muted colour
    auto* filter = child<DropDown>(w, "issue_filter_box");
    const QImage image = filter->grab().toImage();
    const QRect arrow = filter->arrow().boundingRect();
    QVERIFY(!arrow.isEmpty());
    QCOMPARE(image.pixelColor(arrow.center().x(), arrow.top() + 1), theme_colour(THEME.muted));

    // ... and the corpus preview has the larger share of its tab
    show_tab(w, "corpus_tab");
    const int preview = child<TextView>(w, "corpus_preview")->width();
    const int list = child<QWidget>(w, "corpus_list")->width();
    QVERIFY2(preview * 2 >= list * 3 - 4, qPrintable(QStringLiteral("list %1, preview %2").arg(list).arg(preview)));
}

TARVELIN_GUI_TEST_MAIN(ReadabilityTest)
#include "readability_test.moc"

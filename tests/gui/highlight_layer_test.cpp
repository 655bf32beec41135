// The editor's tag layer and the map from text positions to the editor: marks
// cover exactly the characters that positions name, whatever the text holds,
// and never touch the document.
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include "gui/editor_text.h"
#include "gui/highlight_layer.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "text/utf8.h"
#include "gui_test_support.h"

using tarvelin::gui::DocumentRange;
using tarvelin::gui::EditorText;
using tarvelin::gui::HighlightLayer;
using tarvelin::gui::PoemEditor;
using tarvelin::gui::TagLook;
using tarvelin::TextPosition;
using tarvelin::gui::read_editor_text;
using tarvelin::gui::to_qstring;
using tarvelin::gui::to_u32;

namespace {

using Ranges = std::vector<DocumentRange>;

// Inserts the text as typing or pasting would, through the editor's cursor.
void insert_text(PoemEditor& editor, const QString& text) {
    // Inserting through the editor's cursor makes the text an ordinary edit, so it passes through
    // the same conversion of CR LF, lone CR and other breaks that typing or pasting gets.
    QTextCursor cursor = editor.textCursor();
    cursor.insertText(text);
    // Setting the cursor back leaves the editor's own cursor after the inserted text, where a
    // user's typing would leave it.
    editor.setTextCursor(cursor);
}

// The document's characters in [from, to), separators between paragraphs as "\n".
QString document_text(const PoemEditor& editor, const DocumentRange& range) {
    // toRawText keeps every character as stored, with U+2029 between blocks, while toPlainText
    // would turn no-break spaces into spaces. The range is half-open in document positions, so {8,
    // 14} takes six UTF-16 units starting at 8.
    QString raw = editor.document()->toRawText().mid(range.first, range.second - range.first);
    // Only paragraph separators become line feeds; a U+2028 line separator stays, so a mark that
    // ended on one would show it.
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw;
}

// The border colour is always pure red, which border_is_drawn_around_the_range_only counts on
// screen; the border is drawn only when asked for.
TagLook look(const char* colour, bool border = false) {
    TagLook result;
    result.background = QColor(QString::fromLatin1(colour));
    result.border = border;
    result.border_colour = QColor(Qt::red);
    return result;
}

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the named rows
// that the slot of the same name fetches with QFETCH.
class HighlightLayerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reading_keeps_the_authors_characters_data();
    void reading_keeps_the_authors_characters();
    void positions_name_exact_characters_data();
    void positions_name_exact_characters();
    void malformed_positions_are_refused();
    void line_at_document_position();

    void overlapping_adds_merge();
    void removal_takes_out_exactly_the_range();
    void removal_clears_overlap_of_another_remark_with_the_same_tag();
    void batch_draws_once_with_the_same_result();
    void tags_draw_in_configuration_order();
    void marks_never_touch_the_document();
    void marks_follow_edits_like_the_characters();
    void border_is_drawn_around_the_range_only();
};

// Each row pairs the text put into the editor with the text read_editor_text must give back; only
// line breaks may change, and a pasted CR LF pair must become one line feed.
void HighlightLayerTest::reading_keeps_the_authors_characters_data() {
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no-break space stays") << QStringLiteral("а\u00A0б") << QStringLiteral("а\u00A0б");
    QTest::newRow("line separator stays") << QStringLiteral("а\u2028б") << QStringLiteral("а\u2028б");
    QTest::newRow("paragraphs become line feeds") << QStringLiteral("а\nб\n") << QStringLiteral("а\nб\n");
    QTest::newRow("pasted CR LF is one break") << QStringLiteral("а\r\nб") << QStringLiteral("а\nб");
    QTest::newRow("emoji is one character") << QStringLiteral("а😀б") << QStringLiteral("а😀б");
}

void HighlightLayerTest::reading_keeps_the_authors_characters() {
    QFETCH(QString, inserted);
    QFETCH(QString, expected);
    PoemEditor editor;
    insert_text(editor, inserted);
    const EditorText text = read_editor_text(*editor.document());
    // to_qstring turns the read characters back into a QString so they can be compared with the
    // expected text.
    QCOMPARE(to_qstring(text.text), expected);
    // There is one document offset per character plus one for the end of the text, so "а😀б" reads
    // as three characters with four offsets even though the emoji takes two UTF-16 units in the
    // document.
    QCOMPARE(text.document_offsets.size(), text.text.size() + 1);
}

// Positions are "line.column" strings: lines count from 1, columns from 0 in whole characters, and
// "end" is the end of the line before its break.
void HighlightLayerTest::positions_name_exact_characters_data() {
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("marked");
    const QString poem = QStringLiteral("Мороз и солнце\nдень чудесный");
    QTest::newRow("columns in the first line") << poem << "1.8" << "1.14" << QStringLiteral("солнце");
    QTest::newRow("second line") << poem << "2.0" << "2.4" << QStringLiteral("день");
    QTest::newRow("end of line excludes the break") << poem << "1.8" << "1.end" << QStringLiteral("солнце");
    // "день чудесный" has 13 characters, so column 99 is cut down to 13 and the mark runs from
    // column 5 to the end of the line.
    QTest::newRow("end column past the line is its end") << poem << "2.5" << "2.99" << QStringLiteral("чудесный");
    QTest::newRow("whole line to end") << poem << "2.0" << "2.end" << QStringLiteral("день чудесный");
    QTest::newRow("across the break") << poem << "1.8" << "2.4" << QStringLiteral("солнце\nдень");
    QTest::newRow("blank lines count") << QStringLiteral("раз\n\n\nдва") << "4.0" << "4.end" << QStringLiteral("два");
    // The emoji is column 0 and the space column 1, so "ночь" is columns 2 to 6, while in the
    // document it starts one unit later because the emoji takes two units.
    QTest::newRow("emoji is one column") << QStringLiteral("😀 ночь 😀 тьма") << "1.2" << "1.6"
                                         << QStringLiteral("ночь");
    QTest::newRow("after two emoji") << QStringLiteral("😀😀 тьма") << "1.3" << "1.7" << QStringLiteral("тьма");
    QTest::newRow("emoji on the line before") << QStringLiteral("😀😀\nтьма") << "2.0" << "2.end"
                                              << QStringLiteral("тьма");
    QTest::newRow("emoji itself") << QStringLiteral("а😀б") << "1.1" << "1.2" << QStringLiteral("😀");
    QTest::newRow("no-break space is a column") << QStringLiteral("а\u00A0мир") << "1.2" << "1.5"
                                                << QStringLiteral("мир");
    QTest::newRow("line separator starts a line") << QStringLiteral("свет\u2028тень") << "2.0" << "2.end"
                                                  << QStringLiteral("тень");
    QTest::newRow("line separator ends a line") << QStringLiteral("свет\u2028тень") << "1.0" << "1.end"
                                                << QStringLiteral("свет");
    QTest::newRow("pasted CR LF") << QStringLiteral("свет\r\nтень") << "2.1" << "2.3" << QStringLiteral("ен");
    QTest::newRow("lone CR") << QStringLiteral("свет\rтень") << "2.0" << "2.1" << QStringLiteral("т");
    QTest::newRow("vertical tab breaks a line") << QStringLiteral("свет\u000Bтень") << "2.0" << "2.end"
                                                << QStringLiteral("тень");
    QTest::newRow("next line character breaks a line") << QStringLiteral("свет\u0085тень") << "2.0" << "2.end"
                                                       << QStringLiteral("тень");
}

// Each position is parsed, mapped to a document offset, and used to add a tag; the single stored
// range and the editor's extra selection must both cover exactly the expected characters.
void HighlightLayerTest::positions_name_exact_characters() {
    QFETCH(QString, inserted);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, marked);
    PoemEditor editor;
    insert_text(editor, inserted);
    HighlightLayer& layer = editor.highlight_layer();
    layer.configure_tag(QStringLiteral("mark"), look("#FFF1B8"));

    const EditorText text = read_editor_text(*editor.document());
    const std::optional<TextPosition> from = TextPosition::parse(to_u32(start));
    const std::optional<TextPosition> to = TextPosition::parse(to_u32(end));
    // A position that fails to parse stops the row here, before it could be dereferenced.
    QVERIFY(from && to);
    // document_position turns a line and column in characters into an offset in UTF-16 document
    // units, which is what the layer stores.
    layer.add_tag(QStringLiteral("mark"), text.document_position(*from), text.document_position(*to));

    const Ranges ranges = layer.tag_ranges(QStringLiteral("mark"));
    QCOMPARE(ranges.size(), std::size_t{1});
    QCOMPARE(document_text(editor, ranges.front()), marked);
    // The extra selection covers the same characters.
    const QList<QTextEdit::ExtraSelection> selections = editor.extraSelections();
    QCOMPARE(selections.size(), 1);
    // The layer draws through the editor's extra selections, so each stored range appears as one
    // selection with the same bounds.
    QCOMPARE(selections.front().cursor.selectionStart(), ranges.front().first);
    QCOMPARE(selections.front().cursor.selectionEnd(), ranges.front().second);
}

void HighlightLayerTest::malformed_positions_are_refused() {
    PoemEditor editor;
    insert_text(editor, QStringLiteral("строка"));
    const EditorText text = read_editor_text(*editor.document());
    // Keys that name no place never become positions the editor could mark.
    for (const char32_t* position : {U"", U"1", U"x.1", U"1.x", U"1.-2", U"1.2.3"})
        QVERIFY2(!TextPosition::parse(position), qPrintable(to_qstring(position)));
    // A line past the last one is the end of the text.
    QCOMPARE(text.document_position(TextPosition::at(9, 0)), 6);
}

void HighlightLayerTest::line_at_document_position() {
    PoemEditor editor;
    insert_text(editor, QStringLiteral("😀а\n\nб"));
    const EditorText text = read_editor_text(*editor.document());
    // Document: 😀(0,1) а(2) ¶(3) ¶(4) б(5)
    QCOMPARE(text.line_at_document_position(0), 1);
    QCOMPARE(text.line_at_document_position(2), 1);
    QCOMPARE(text.line_at_document_position(3), 1);
    QCOMPARE(text.line_at_document_position(4), 2);
    QCOMPARE(text.line_at_document_position(5), 3);
}

// Ranges are half-open: [0, 5) and [3, 8) merge into [0, 8), and [8, 10) touches at 8, giving [0,
// 10), while [12, 14) stays apart.
void HighlightLayerTest::overlapping_adds_merge() {
    PoemEditor editor;
    insert_text(editor, QStringLiteral("0123456789abcdef"));
    HighlightLayer& layer = editor.highlight_layer();
    layer.configure_tag(QStringLiteral("t"), look("#FFF1B8"));
    layer.add_tag(QStringLiteral("t"), 0, 5);
    layer.add_tag(QStringLiteral("t"), 3, 8);
    layer.add_tag(QStringLiteral("t"), 8, 10);  // touching: one run of characters
    layer.add_tag(QStringLiteral("t"), 12, 14);
    QCOMPARE(layer.tag_ranges(QStringLiteral("t")), (Ranges{{0, 10}, {12, 14}}));
    // An unknown tag or an empty range changes nothing.
    layer.add_tag(QStringLiteral("unknown"), 0, 3);
    layer.add_tag(QStringLiteral("t"), 15, 15);
    QCOMPARE(layer.tag_ranges(QStringLiteral("t")), (Ranges{{0, 10}, {12, 14}}));
    // One extra selection is drawn for each stored range, so the two merged runs give two.
    QCOMPARE(editor.extraSelections().size(), 2);
}

void HighlightLayerTest::removal_takes_out_exactly_the_range() {
    PoemEditor editor;
    insert_text(editor, QStringLiteral("0123456789abcdef"));
    HighlightLayer& layer = editor.highlight_layer();
    layer.configure_tag(QStringLiteral("t"), look("#FFF1B8"));
    layer.configure_tag(QStringLiteral("other"), look("#D5E7F6"));
    layer.add_tag(QStringLiteral("t"), 0, 10);
    layer.add_tag(QStringLiteral("other"), 0, 10);

    // Removing [3, 5) from [0, 10) splits it into [0, 3) and [5, 10).
    layer.remove_tag(QStringLiteral("t"), 3, 5);
    QCOMPARE(layer.tag_ranges(QStringLiteral("t")), (Ranges{{0, 3}, {5, 10}}));
    // The removed range may run past the marked one; only the part [8, 10) that overlaps is taken
    // out, so [5, 10) becomes [5, 8).
    layer.remove_tag(QStringLiteral("t"), 8, 12);
    QCOMPARE(layer.tag_ranges(QStringLiteral("t")), (Ranges{{0, 3}, {5, 8}}));
    // Another tag over the same characters is untouched.
    QCOMPARE(layer.tag_ranges(QStringLiteral("other")), (Ranges{{0, 10}}));

    layer.remove_tag_everywhere(QStringLiteral("t"));
    QVERIFY(layer.tag_ranges(QStringLiteral("t")).empty());
    // Removing a tag everywhere clears its ranges but keeps it configured, and the names keep
    // their configuration order.
    QCOMPARE(layer.tag_names(), (QStringList{QStringLiteral("t"), QStringLiteral("other")}));
    // Only "other" still has a range, so one selection remains drawn.
    QCOMPARE(editor.extraSelections().size(), 1);
}

void HighlightLayerTest::removal_clears_overlap_of_another_remark_with_the_same_tag() {
    // GIVEN two remarks with the same tag whose ranges overlap
    PoemEditor editor;
    insert_text(editor, QStringLiteral("0123456789"));
    HighlightLayer& layer = editor.highlight_layer();
    layer.configure_tag(QStringLiteral("style_medium"), look("#E7DAF5"));
    layer.add_tag(QStringLiteral("style_medium"), 0, 5);
    // The two adds merge into [0, 8), so the layer keeps no record of separate remarks, and
    // removing [0, 5) leaves only [5, 8).
    layer.add_tag(QStringLiteral("style_medium"), 3, 8);
    // WHEN the first remark's range is unmarked
    layer.remove_tag(QStringLiteral("style_medium"), 0, 5);
    // THEN the overlap is unmarked too: the tag is a set of characters
    QCOMPARE(layer.tag_ranges(QStringLiteral("style_medium")), (Ranges{{5, 8}}));
}

void HighlightLayerTest::batch_draws_once_with_the_same_result() {
    PoemEditor editor;
    insert_text(editor, QStringLiteral("0123456789abcdef"));
    HighlightLayer& layer = editor.highlight_layer();
    layer.configure_tag(QStringLiteral("t"), look("#FFF1B8"));
    layer.configure_tag(QStringLiteral("u"), look("#D5E7F6"));
    layer.add_tag(QStringLiteral("u"), 0, 16);

    // Between begin_batch and end_batch the stored ranges change at once, but the extra selections
    // are only rebuilt at end_batch.
    layer.begin_batch();
    layer.remove_tag_everywhere(QStringLiteral("u"));
    layer.add_tag(QStringLiteral("t"), 0, 5);
    layer.add_tag(QStringLiteral("t"), 3, 8);
    layer.add_tag(QStringLiteral("u"), 10, 12);
    // Nothing drawn yet, but the layer already answers with the new marks.
    QCOMPARE(editor.extraSelections().size(), 1);
    QCOMPARE(layer.tag_ranges(QStringLiteral("t")), (Ranges{{0, 8}}));
    layer.remove_tag(QStringLiteral("t"), 2, 4);
    layer.add_tag(QStringLiteral("t"), 12, 14);
    // Closing the batch draws the final state: [0, 8) with [2, 4) taken out is [0, 2) and [4, 8),
    // plus [12, 14) for "t" and [10, 12) for "u", four selections in all.
    layer.end_batch();

    QCOMPARE(layer.tag_ranges(QStringLiteral("t")), (Ranges{{0, 2}, {4, 8}, {12, 14}}));
    QCOMPARE(layer.tag_ranges(QStringLiteral("u")), (Ranges{{10, 12}}));
    QCOMPARE(editor.extraSelections().size(), 4);
}

void HighlightLayerTest::tags_draw_in_configuration_order() {
    PoemEditor editor;
    insert_text(editor, QStringLiteral("0123456789"));
    HighlightLayer& layer = editor.highlight_layer();
    // The order of configure_tag calls, not the order of add_tag calls, decides the order of the
    // extra selections.
    layer.configure_tag(QStringLiteral("first"), look("#111111"));
    layer.configure_tag(QStringLiteral("second"), look("#222222"));
    layer.configure_tag(QStringLiteral("third"), look("#333333"));
    // Added against the configuration order.
    layer.add_tag(QStringLiteral("third"), 0, 4);
    layer.add_tag(QStringLiteral("first"), 2, 6);
    layer.add_tag(QStringLiteral("second"), 1, 3);
    // Reconfiguring keeps a tag's place.
    layer.configure_tag(QStringLiteral("first"), look("#444444"));

    const QList<QTextEdit::ExtraSelection> selections = editor.extraSelections();
    QCOMPARE(selections.size(), 3);
    // Extra selections paint later over earlier: the order of the list is the
    // order of the tags.
    QCOMPARE(selections[0].format.background().color(), QColor(QStringLiteral("#444444")));
    QCOMPARE(selections[1].format.background().color(), QColor(QStringLiteral("#222222")));
    QCOMPARE(selections[2].format.background().color(), QColor(QStringLiteral("#333333")));
}

void HighlightLayerTest::marks_never_touch_the_document() {
    PoemEditor editor;
    insert_text(editor, QStringLiteral("Мороз и солнце"));
    QTextDocument* document = editor.document();
    // With the undo stacks cleared and the modified flag reset, any undo step, modification or
    // revision change seen later can only come from the layer.
    document->clearUndoRedoStacks();
    document->setModified(false);
    const QString before = document->toRawText();
    const int revision = document->revision();

    HighlightLayer& layer = editor.highlight_layer();
    TagLook underlined = look("#FFE1E1");
    underlined.underline = true;
    layer.configure_tag(QStringLiteral("spelling_medium"), underlined);
    // The second argument turns the border on.
    layer.configure_tag(QStringLiteral("selected_issue"), look("#F7E08A", true));
    layer.add_tag(QStringLiteral("spelling_medium"), 0, 5);
    layer.add_tag(QStringLiteral("selected_issue"), 2, 9);
    layer.remove_tag(QStringLiteral("spelling_medium"), 1, 2);
    layer.remove_tag_everywhere(QStringLiteral("selected_issue"));

    QVERIFY(!document->isModified());
    QVERIFY(!document->isUndoAvailable());
    QCOMPARE(document->revision(), revision);
    QCOMPARE(document->toRawText(), before);
    // The underline lives in the extra selection, not in the text's formats.
    QVERIFY(editor.extraSelections().front().format.fontUnderline());
    // A cursor at the start of the text sits inside the spelling mark at [0, 1), yet the character
    // format there has no underline.
    QVERIFY(!QTextCursor(document).charFormat().fontUnderline());
}

void HighlightLayerTest::marks_follow_edits_like_the_characters() {
    PoemEditor editor;
    insert_text(editor, QStringLiteral("день ночь"));
    HighlightLayer& layer = editor.highlight_layer();
    layer.configure_tag(QStringLiteral("t"), look("#FFF1B8"));
    // "день " is five characters, so "ночь" is [5, 9).
    layer.add_tag(QStringLiteral("t"), 5, 9);  // "ночь"
    QTextCursor cursor(editor.document());
    // This separate cursor sits at position 0, so the insertion goes before the mark. The emoji
    // takes two units and the space one, so the mark must move by three units to still cover
    // "ночь".
    cursor.insertText(QStringLiteral("😀 "));
    const Ranges ranges = layer.tag_ranges(QStringLiteral("t"));
    QCOMPARE(ranges.size(), std::size_t{1});
    QCOMPARE(document_text(editor, ranges.front()), QStringLiteral("ночь"));
}

void HighlightLayerTest::border_is_drawn_around_the_range_only() {
    PoemEditor editor;
    // The viewport needs a real size for grab to return an image with pixels to count.
    editor.resize(400, 200);
    insert_text(editor, QStringLiteral("Мороз и солнце"));
    HighlightLayer& layer = editor.highlight_layer();
    layer.configure_tag(QStringLiteral("selected_issue"), look("#F7E08A", true));
    // grab renders the viewport even though the editor is never shown, and the lambda counts the
    // pixels that are exactly the red border colour set by look.
    const auto red_pixels = [&] {
        const QImage image = editor.viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(Qt::red)) ++count;
        return count;
    };
    // Before any mark there is no red at all, so any red found later comes from the border.
    QCOMPARE(red_pixels(), 0);
    // Offsets 8 to 14 cover "солнце".
    layer.add_tag(QStringLiteral("selected_issue"), 8, 14);
    const int with_border = red_pixels();
    // The count is printed if the check fails.
    QVERIFY2(with_border > 20, qPrintable(QString::number(with_border)));
    layer.remove_tag_everywhere(QStringLiteral("selected_issue"));
    // Once the tag is removed everywhere, the border must be gone completely, with no red pixels
    // left.
    QCOMPARE(red_pixels(), 0);
}

// The macro points HOME, XDG_CONFIG_HOME and QSettings at a temporary folder before the
// QApplication is created, then runs every test slot.
TARVELIN_GUI_TEST_MAIN(HighlightLayerTest)
#include "highlight_layer_test.moc"

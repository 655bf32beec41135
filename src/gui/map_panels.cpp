#include "gui/map_panels.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include "gui/layout_helpers.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "report/maps.h"

namespace tarvelin::gui {

namespace {

// The one emphasis of the rhythm map: every "!" in this colour, bold.
const char* const RHYTHM_MARKER_STRONG_COLOUR = "#B84A4A";

// A tab's frame: the margins every report tab has, a caption, the map below.
TextView* build_map_tab(QFrame* tab, const QString& caption, const char* view_name) {
    tab->setFrameShape(QFrame::NoFrame);
    add_caption(column_layout(tab, QMargins(10, 10, 10, 10)), tab, caption);
    TextView* view = add_report_view(tab, std::nullopt, FONTS.mono);
    view->setObjectName(QString::fromLatin1(view_name));
    // A map's rows are its columns: wrapped, they would no longer line up.
    view->set_unwrapped();
    return view;
}

}  // namespace

RhythmPanel::RhythmPanel(QWidget* parent)
    : QFrame(parent), map_(build_map_tab(this, QStringLiteral("Карта строк"), "rhythm_map")) {
    // The map is only ever replaced whole; there is nothing to undo.
    map_->document()->setUndoRedoEnabled(false);
}

void RhythmPanel::show_result(const AnalysisResult& result) {
    if (result.lines.empty())
        map_->setPlainText(to_qstring(NO_LINES_TEXT));
    else
        set_map(to_qstring(build_clean_rhythm_map(result)));
}

void RhythmPanel::set_map(const QString& text) {
    QTextCharFormat marker;
    marker.setForeground(theme_colour(RHYTHM_MARKER_STRONG_COLOUR));
    FontSpec bold_mono = FONTS.mono;
    bold_mono.bold = true;
    marker.setFont(make_font(bold_mono));
    // An empty format: the view's own font and colour.
    const QTextCharFormat plain;

    // The map is built in a document of its own, which no view lays out while
    // it is filled, and then handed to the view whole: the view lays a whole
    // new document out in steps from the event loop, the visible rows first,
    // where pieces inserted into its shown document would be laid out at once.
    QTextDocument* shown = map_->document();
    auto* document = new QTextDocument(map_);
    document->setDefaultFont(shown->defaultFont());
    document->setDefaultTextOption(shown->defaultTextOption());
    document->setDocumentMargin(shown->documentMargin());
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    const QChar marker_char(static_cast<char16_t>(RHYTHM_STRONG_MARKER));
    const QStringList pieces = text.split(marker_char);
    cursor.insertText(pieces.front(), plain);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        cursor.insertText(QString(marker_char), marker);
        cursor.insertText(pieces[i], plain);
    }
    cursor.endEditBlock();
    // The view deletes only the document it made itself; the earlier maps
    // are this panel's.
    const bool ours = shown->parent() == map_;
    // Shown from its first line, as after any replacement.
    map_->setDocument(document);
    if (ours) delete shown;
}

StylePanel::StylePanel(QWidget* parent)
    : QFrame(parent), map_(build_map_tab(this, QStringLiteral("Карта стиля"), "style_map")) {}

void StylePanel::show_result(const AnalysisResult& result) {
    map_->setPlainText(to_qstring(build_style_map(result, style_and_editorial_remarks(result))));
}

}  // namespace tarvelin::gui

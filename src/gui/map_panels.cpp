#include "gui/map_panels.h"

#include <string>
#include <vector>

#include "gui/layout_helpers.h"
#include "gui/map_view.h"
#include "gui/qt_text.h"
#include "report/maps.h"

namespace tarvelin::gui {

namespace {

// The one emphasis of the rhythm map: every "!" in the alert colour, bold.
constexpr int STRONG_MARKER_LOOK = 0;

// A tab's frame: the margins every report tab has, a caption, the map below.
MapView* build_map_tab(QFrame* tab, const QString& caption, const char* view_name) {
    tab->setFrameShape(QFrame::NoFrame);
    QVBoxLayout* layout = column_layout(tab, QMargins(10, 10, 10, 10));
    add_caption(layout, tab, caption);
    auto* view = new MapView(tab);
    view->setObjectName(QString::fromLatin1(view_name));
    view->setProperty(LOOK_PROPERTY, QString::fromLatin1(LOOK_REPORT));
    view->setFont(make_font(FONTS.mono));
    view->set_caret_colour(theme_colour(THEME.accent));
    layout->addWidget(view, 1);
    return view;
}

// The map's rows as the report builds them, joined by line feeds into one
// string; with markers given, every strong marker becomes an emphasised run.
template <typename Rows>
QString collect_rows(Rows&& rows, std::vector<MapSpan>* markers = nullptr) {
    std::u32string joined;
    int row_index = 0;
    rows([&](std::u32string_view row) {
        if (row_index > 0) joined += U'\n';
        if (markers) {
            int column = 0;
            for (const char32_t c : row) {
                if (c == RHYTHM_STRONG_MARKER) markers->push_back({row_index, column, 1, STRONG_MARKER_LOOK});
                // A UTF-16 column: characters past U+FFFF take two.
                column += c > 0xFFFF ? 2 : 1;
            }
        }
        joined += row;
        ++row_index;
    });
    return to_qstring(joined);
}

}  // namespace

RhythmPanel::RhythmPanel(QWidget* parent)
    : QFrame(parent), map_(build_map_tab(this, QStringLiteral("Карта строк"), "rhythm_map")) {
    map_->set_looks({{theme_colour(THEME.alert), true}});
}

void RhythmPanel::show_result(const AnalysisResult& result) {
    std::vector<MapSpan> markers;
    QString text = collect_rows([&](const MapRowSink& sink) { rhythm_map_rows(result, sink); }, &markers);
    map_->set_text(std::move(text), std::move(markers));
}

StylePanel::StylePanel(QWidget* parent)
    : QFrame(parent), map_(build_map_tab(this, QStringLiteral("Карта стиля"), "style_map")) {}

void StylePanel::show_result(const AnalysisResult& result) {
    map_->set_text(collect_rows([&](const MapRowSink& sink) { style_map_rows(result, sink); }));
}

}  // namespace tarvelin::gui

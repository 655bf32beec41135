/*
 * Turns the theme's colour and font tables into Qt objects and style sheet text. make_font and
 * css_font read the same FontSpec through family_list, so a QFont and a style sheet rule try the
 * same families in the same order at the same pixel size and weight. build_style_sheet fills a
 * template of "{key}" placeholders with THEME's colour strings, css_font's declarations for FONTS
 * and the view border width. Every colour and font of the sheet therefore comes from the header's
 * tables.
 */
#include "gui/theme.h"

#include <QStringList>
#include <QStyle>
#include <QWidget>

namespace tarvelin::gui {

namespace {

// Null slots are skipped, so a four-slot family array may be padded with nullptr: SANS_FAMILIES
// gives three names, MONO_FAMILIES four.
QStringList family_list(const FontSpec& font_spec) {
    QStringList families;
    for (const char* family : font_spec.families)
        if (family) families << QString::fromUtf8(family);
    return families;
}

// Replaces every "{key}" of the template by its value; keeps the style sheet
// readable while each colour and font still comes from the tables.
QString fill(QString text, std::initializer_list<std::pair<const char*, QString>> values) {
    // Each pair builds its "{key}" and replaces every occurrence of it. A key the template lacks
    // changes nothing, and a placeholder with no pair stays in the text as written. For example,
    // {"bg", "#F6F4EF"} turns "background-color: {bg};" into "background-color: #F6F4EF;".
    for (const auto& [key, value] : values) text.replace(QStringLiteral("{%1}").arg(QLatin1String(key)), value);
    return text;
}

}  // namespace

// QColor parses the "#RRGGBB" string; a string it cannot parse gives an invalid colour rather than
// an error.
QColor theme_colour(const char* hex) { return QColor(QString::fromLatin1(hex)); }

QFont make_font(const FontSpec& font_spec) {
    QFont font;
    // The whole list is set, not only its first name, so Qt tries each family in turn when the one
    // before it is missing.
    font.setFamilies(family_list(font_spec));
    font.setPixelSize(font_spec.pixel_size);
    font.setWeight(font_spec.bold ? QFont::Bold : QFont::Normal);
    // Without the hint a missing monospaced family falls back to a proportional
    // face and the columns of the maps no longer line up.
    font.setStyleHint(font_spec.monospace ? QFont::TypeWriter : QFont::AnyStyle);
    // Asked for alongside the style hint, so that font matching also prefers a fixed-pitch face.
    if (font_spec.monospace) font.setFixedPitch(true);
    return font;
}

QString css_font(const FontSpec& font_spec) {
    QStringList quoted;
    for (const QString& family : family_list(font_spec)) quoted << QLatin1Char('"') + family + QLatin1Char('"');
    if (font_spec.monospace) quoted << QStringLiteral("monospace");
    return QStringLiteral("font-family: %1; font-size: %2px; font-weight: %3;")
        .arg(quoted.join(QStringLiteral(", ")))
        .arg(font_spec.pixel_size)
        .arg(font_spec.bold ? QStringLiteral("bold") : QStringLiteral("normal"));
}

QString build_style_sheet() {
    // The width is the sum of the two constants. With both at 1 this gives "2px solid " followed
    // by the border colour, which the lists and the three text view looks take through
    // {view_border}.
    const QString view_border = QStringLiteral("%1px solid %2").arg(VIEW_BORDER_PX + VIEW_FOCUS_RING_PX)
                                    .arg(QLatin1String(THEME.border));
    // ".QFrame" and ".QLabel" match those classes only, not the text views and
    // tables that derive from QFrame; the window's panels derive from QFrame
    // too and are named beside it.
    static const char* const TEMPLATE = R"(
#tarvelin_root { background-color: {bg}; }
.QWidget { background-color: {bg}; }
.QFrame, .tarvelin--gui--SummaryPanel, .tarvelin--gui--TechnicalPanel, .tarvelin--gui--RhythmPanel,
.tarvelin--gui--StylePanel, .tarvelin--gui--IssuesPanel, .tarvelin--gui--CorpusPanel,
.tarvelin--gui--ExplanationPanel {
  background-color: {bg}; border: none; }
.QFrame[look="Alt"], .tarvelin--gui--ExplanationPanel[look="Alt"] { background-color: {panel_alt}; }

.QLabel { background-color: {bg}; color: {text}; {font_ui} }
.QLabel[look="Alt"] { background-color: {panel_alt}; color: {text}; {font_ui} }
.QLabel[look="Muted"] { background-color: {bg}; color: {muted}; {font_ui} }
.QLabel[look="Header"] { background-color: {bg}; color: {text}; {font_title} }

QPushButton {
  background-color: {panel_alt}; color: {text}; {font_ui}
  padding: 6px 10px; border: 1px solid {border}; border-radius: 0px;
}
QPushButton:focus { border: 1px solid {border}; }
QPushButton:hover { background-color: #E6E0D6; }
QPushButton:disabled { background-color: #EEEAE2; color: {muted}; }
QPushButton[look="Primary"] {
  background-color: {accent}; color: #FFFFFF; {font_ui_bold}
  padding: 7px 12px; border: 1px solid {accent};
}
QPushButton[look="Primary"]:hover { background-color: {accent_hover}; }
QPushButton[look="Primary"]:disabled { background-color: #C9BBA7; color: #F7F2EA; }

QTabWidget { background-color: {bg}; }
QTabWidget::pane { background-color: {bg}; border: 0px; }
QTabWidget > QWidget, QStackedWidget { background-color: {bg}; }
QTabBar { {font_ui} }
QTabBar::tab {
  background-color: {tab_inactive}; color: {muted}; {font_ui}
  padding: 8px 14px; border: 0px; margin: 0px;
}
QTabBar::tab:hover { background-color: #F3F0EA; color: {text}; }
QTabBar::tab:selected { background-color: {panel}; color: {text}; }

QTreeView, QTableView {
  background-color: {panel}; alternate-background-color: {panel}; color: {text}; {font_ui}
  border: 0px solid {border};
  selection-background-color: {selection}; selection-color: {text};
}
QTreeView::item, QTableView::item { height: 28px; }
QTreeView::item:selected, QTableView::item:selected { background-color: {selection}; color: {text}; }
QHeaderView { background-color: {panel_alt}; }
QHeaderView::section {
  background-color: {panel_alt}; color: {text}; {font_ui_bold}
  padding: 6px 6px; border: 1px solid {border};
}

QComboBox {
  background-color: {panel}; color: {text}; {font_ui}
  padding: 4px 6px; border: 1px solid {border};
}
QComboBox::drop-down { background-color: {panel_alt}; border-left: 1px solid {border}; width: 20px; }
/* The arrow is the drop-down's own (DropDown), in the muted colour. */
QComboBox::down-arrow { image: none; }
QComboBox QAbstractItemView {
  background-color: {panel}; color: {text};
  selection-background-color: {selection}; selection-color: {text};
}

QLineEdit {
  background-color: {panel}; color: {text}; {font_ui}
  padding: 4px 6px; border: 1px solid {border};
  selection-background-color: {selection}; selection-color: {text};
}

QListWidget, QListView {
  background-color: {panel}; color: {text}; {font_ui}
  border: {view_border};
  selection-background-color: {selection}; selection-color: {text};
}
QListWidget::item:selected, QListView::item:selected { background-color: {selection}; color: {text}; }

QTextEdit[look="Editor"] {
  background-color: {paper}; color: {text}; {font_poem}
  padding: 18px 18px; border: {view_border};
  selection-background-color: {selection}; selection-color: {text};
}
QTextEdit[look="Report"], tarvelin--gui--MapView[look="Report"] {
  background-color: {panel}; color: {text};
  padding: 10px 12px; border: {view_border};
  selection-background-color: {selection}; selection-color: {text};
}
QTextEdit[look="Details"] {
  background-color: {panel_alt}; color: {muted}; {font_ui}
  padding: 8px 10px; border: none;
  selection-background-color: {selection}; selection-color: {text};
}

QSplitter { background-color: {bg}; }
QSplitter::handle { background-color: {bg}; }

QMessageBox { background-color: {bg}; }
QMessageBox .QLabel { background-color: {bg}; color: {text}; {font_ui} }
)";
    // Every placeholder of the template has a pair here. The font entries are css_font output,
    // which already ends each declaration with a semicolon, so the template writes "{font_ui}"
    // with none after it. A look added to the template needs its key added here too, or it stays
    // unreplaced in the sheet.
    return fill(QString::fromUtf8(TEMPLATE),
                {
                    {"bg", QString::fromLatin1(THEME.bg)},
                    {"panel", QString::fromLatin1(THEME.panel)},
                    {"panel_alt", QString::fromLatin1(THEME.panel_alt)},
                    {"paper", QString::fromLatin1(THEME.paper)},
                    {"text", QString::fromLatin1(THEME.text)},
                    {"muted", QString::fromLatin1(THEME.muted)},
                    {"border", QString::fromLatin1(THEME.border)},
                    {"accent", QString::fromLatin1(THEME.accent)},
                    {"accent_hover", QString::fromLatin1(THEME.accent_hover)},
                    {"tab_inactive", QString::fromLatin1(THEME.tab_inactive)},
                    {"selection", QString::fromLatin1(THEME.selection)},
                    {"font_title", css_font(FONTS.title)},
                    {"font_ui", css_font(FONTS.ui)},
                    {"font_ui_bold", css_font(FONTS.ui_bold)},
                    {"font_poem", css_font(FONTS.poem)},
                    {"view_border", view_border},
                });
}

}  // namespace tarvelin::gui

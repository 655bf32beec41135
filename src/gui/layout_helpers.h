// Small builders of frames, labels and layouts shared by the window's tabs.
#pragma once

#include <optional>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QString>
#include <QTextDocument>
#include <QVBoxLayout>

#include "gui/report_table.h"
#include "gui/text_views.h"
#include "gui/theme.h"

namespace tarvelin::gui {

// A borderless frame, with a named look when given.
inline QFrame* make_frame(QWidget* parent, const char* look = nullptr) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::NoFrame);
    if (look) frame->setProperty(LOOK_PROPERTY, QString::fromLatin1(look));
    return frame;
}

inline QLabel* make_label(const QString& text, QWidget* parent, const char* look = nullptr) {
    auto* label = new QLabel(text, parent);
    if (look) label->setProperty(LOOK_PROPERTY, QString::fromLatin1(look));
    return label;
}

// Layouts without spacing of their own: every gap is placed explicitly.
inline QVBoxLayout* column_layout(QWidget* widget, const QMargins& margins = {}) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    return layout;
}

inline QHBoxLayout* row_layout(QWidget* widget, const QMargins& margins = {}) {
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(margins);
    layout->setSpacing(0);
    return layout;
}

inline QLabel* new_label(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

inline constexpr int CAPTION_GAP_PX = 4;

// A label standing above the widget that the layout receives next.
inline void add_caption(QVBoxLayout* layout, QWidget* parent, const QString& text) {
    layout->addWidget(new_label(text, parent));
    layout->addSpacing(CAPTION_GAP_PX);
}

// A caption over a report table in the window's type, the table taking the
// height left in the layout; height_in_rows is its natural height.
inline ReportTable* add_captioned_table(QVBoxLayout* layout, QWidget* parent, const QString& caption,
                                        const std::vector<TableColumn>& columns, int height_in_rows,
                                        const char* object_name) {
    add_caption(layout, parent, caption);
    auto* table = new ReportTable(columns, height_in_rows, parent);
    table->setObjectName(QString::fromLatin1(object_name));
    table->setFont(make_font(FONTS.ui));
    layout->addWidget(table, 1);
    return table;
}

// A read-only report view placed below what parent's layout holds, filling the
// rest; height in text lines, absent for Qt's default.
inline TextView* add_report_view(QWidget* parent, std::optional<int> height = std::nullopt,
                                 const FontSpec& font = FONTS.ui) {
    auto* view = new TextView(parent);
    view->setProperty(LOOK_PROPERTY, QString::fromLatin1(LOOK_REPORT));
    view->setFont(make_font(font));
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->document()->setDocumentMargin(0);
    view->set_caret_colour(theme_colour(THEME.accent));
    view->set_preferred_lines(height);
    auto* layout = qobject_cast<QBoxLayout*>(parent->layout());
    if (!layout) layout = column_layout(parent);
    layout->addWidget(view, 1);
    return view;
}

}  // namespace tarvelin::gui

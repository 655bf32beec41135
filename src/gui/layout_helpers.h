// Small builders of frames, labels and layouts shared by the window's tabs.
#pragma once

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMargins>
#include <QString>
#include <QVBoxLayout>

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

}  // namespace tarvelin::gui

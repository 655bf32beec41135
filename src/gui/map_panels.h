// The tabs "Ритмика" and "Редактор": each a caption over one read-only map of
// the last result, told what to show by the window.
#pragma once

#include <QFrame>

#include "analysis/records.h"

namespace tarvelin::gui {

class MapView;

// The map of the lines, every strong marker "!" in its own colour and bold.
class RhythmPanel : public QFrame {
    Q_OBJECT
public:
    explicit RhythmPanel(QWidget* parent = nullptr);

    void show_result(const AnalysisResult& result);
    [[nodiscard]] MapView* map_view() const { return map_; }

private:
    MapView* map_;
};

// The map of the style and editorial remarks.
class StylePanel : public QFrame {
    Q_OBJECT
public:
    explicit StylePanel(QWidget* parent = nullptr);

    void show_result(const AnalysisResult& result);
    [[nodiscard]] MapView* map_view() const { return map_; }

private:
    MapView* map_;
};

}  // namespace tarvelin::gui

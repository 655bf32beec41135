// The tabs "Ритмика" and "Редактор": each a caption over one read-only map of
// the last result, told what to show by the window.
#pragma once

#include <QFrame>

#include "analysis/text_stats.h"

namespace tarvelin::gui {

class TextView;

// The map of the lines, every strong marker "!" in its own colour and bold.
class RhythmPanel : public QFrame {
    Q_OBJECT
public:
    explicit RhythmPanel(QWidget* parent = nullptr);

    void show_result(const AnalysisResult& result);
    [[nodiscard]] TextView* map_view() const { return map_; }

private:
    void set_map(const QString& text);

    TextView* map_;
};

// The map of the style and editorial remarks.
class StylePanel : public QFrame {
    Q_OBJECT
public:
    explicit StylePanel(QWidget* parent = nullptr);

    void show_result(const AnalysisResult& result);
    [[nodiscard]] TextView* map_view() const { return map_; }

private:
    TextView* map_;
};

}  // namespace tarvelin::gui

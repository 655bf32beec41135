// The area "Пояснение" under the editor: the remarks of one line, or a hint.
#pragma once

#include <optional>
#include <vector>

#include <QFrame>

#include "analysis/records.h"

namespace tarvelin::gui {

class TextView;

class ExplanationPanel : public QFrame {
    Q_OBJECT
public:
    explicit ExplanationPanel(QWidget* parent = nullptr);

    // The remarks of a line as the explanation lists them.
    void show_line(std::optional<int> line_number, const std::vector<Remark>& remarks);
    void show_text(const QString& text);
    [[nodiscard]] TextView* details_view() const { return details_; }

private:
    TextView* details_ = nullptr;
};

}  // namespace tarvelin::gui

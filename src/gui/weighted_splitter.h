// A splitter that shares a change of its size between the panes by weight:
// each pane keeps its size and gets its weight's part of the space gained or
// lost. QSplitter instead steers the panes toward sizes proportional to their
// stretch factors, which moves a divider the user has placed.
#pragma once

#include <QList>
#include <QSplitter>

namespace tarvelin::gui {

class WeightedSplitter : public QSplitter {
    Q_OBJECT
public:
    WeightedSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    // One weight per pane, in pane order.
    void set_weights(const QList<int>& weights);
    // The panes' sizes before any space is shared out: the first layout gives
    // each pane its natural size plus its weight's part of the rest.
    void set_natural_sizes(const QList<int>& sizes);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    [[nodiscard]] QList<int> shared_out(const QList<int>& sizes, int change) const;

    QList<int> weights_;
    QList<int> natural_sizes_;
    bool laid_out_ = false;
};

}  // namespace tarvelin::gui

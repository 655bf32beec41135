/*
 * Keeps each pane's size across a resize and shares only the pixels gained or lost, by weight.
 * resizeEvent lets QSplitter resize first, then replaces its sizes with shared_out's: from the
 * natural sizes on the first layout with room, afterwards from the sizes held before the event.
 * Nothing changes unless there is one weight per pane.
 */
#include "gui/weighted_splitter.h"

#include <algorithm>
#include <numeric>

#include <QResizeEvent>

namespace tarvelin::gui {

WeightedSplitter::WeightedSplitter(Qt::Orientation orientation, QWidget* parent) : QSplitter(orientation, parent) {}

void WeightedSplitter::set_weights(const QList<int>& weights) {
    weights_ = weights;
    for (int i = 0; i < weights.size(); ++i) setStretchFactor(i, weights[i]);
}

void WeightedSplitter::set_natural_sizes(const QList<int>& sizes) { natural_sizes_ = sizes; }

QList<int> WeightedSplitter::shared_out(const QList<int>& sizes, int change) const {
    QList<int> result = sizes;
    const int total_weight = std::accumulate(weights_.begin(), weights_.end(), 0);
    if (total_weight <= 0 || weights_.size() != sizes.size()) return result;
    // Whole pixels by weight; what rounding leaves over goes to the first pane.
    int given = 0;
    for (int i = 0; i < result.size(); ++i) {
        const int part = change * weights_[i] / total_weight;
        result[i] += part;
        given += part;
    }
    // Example: a change of 10 with weights 1, 1, 1 gives each pane 3, so given is 9 and the first
    // pane gets 4; a shrink of 10 gives -3 each and -4 to the first.
    result[0] += change - given;
    for (int& size : result) size = std::max(size, 0);
    return result;
}

void WeightedSplitter::resizeEvent(QResizeEvent* event) {
    const QList<int> before = sizes();
    QSplitter::resizeEvent(event);
    const QList<int> after = sizes();
    const int available = std::accumulate(after.begin(), after.end(), 0);
    if (available <= 0 || after.size() != weights_.size()) return;

    if (!laid_out_) {
        laid_out_ = true;
        // Natural sizes of the wrong count are taken as all zeros, so the whole space is shared
        // out by weight alone.
        QList<int> natural = natural_sizes_.size() == after.size() ? natural_sizes_ : QList<int>(after.size(), 0);
        const int used = std::accumulate(natural.begin(), natural.end(), 0);
        setSizes(shared_out(natural, available - used));
        return;
    }
    const int previous = std::accumulate(before.begin(), before.end(), 0);
    if (previous <= 0 || previous == available) return;
    setSizes(shared_out(before, available - previous));
}

}  // namespace tarvelin::gui

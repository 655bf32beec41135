// The tab "Корпус": the saved poems in a list, the chosen one in full. The
// window owns the store; the panel shows what it is given and reports the
// author's commands.
#pragma once

#include <optional>
#include <vector>

#include <QFrame>

#include "storage/corpus_manager.h"

class QListWidget;

namespace tarvelin::gui {

class TextView;

class CorpusPanel : public QFrame {
    Q_OBJECT
public:
    explicit CorpusPanel(QWidget* parent = nullptr);

    // Lists the entries, oldest first, and previews the first; a reload by the
    // program raises no selection notification. Without entries the preview
    // says the corpus is empty, or why the file could not be read.
    void show_entries(std::vector<CorpusEntry> entries, std::optional<QString> unreadable = std::nullopt);
    [[nodiscard]] const std::vector<CorpusEntry>& entries() const { return entries_; }

    [[nodiscard]] QListWidget* list_view() const { return list_; }
    [[nodiscard]] TextView* preview_view() const { return preview_; }

Q_SIGNALS:
    void saveRequested();
    void refreshRequested();
    void clearRequested();

private:
    void preview_selected();

    std::vector<CorpusEntry> entries_;
    QListWidget* list_ = nullptr;
    TextView* preview_ = nullptr;
};

}  // namespace tarvelin::gui

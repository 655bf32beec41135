// The corpus commands: saving a text, reloading and clearing the corpus, with
// the author told of every failure; the corpus tab shows the outcome.
#pragma once

#include <functional>
#include <string>

#include <QString>

namespace tarvelin {
class CorpusManager;
}  // namespace tarvelin

namespace tarvelin::gui {

class CorpusPanel;
class MessageBoxes;

class CorpusCommands {
public:
    // set_status: the window's status line.
    CorpusCommands(CorpusManager& corpus, CorpusPanel& panel, MessageBoxes& boxes,
                   std::function<void(const QString&)> set_status);

    // The editor's text, blanks around it taken off, saved as a new entry.
    void save_text(const std::u32string& text);
    // The list read anew from the file.
    void refresh();
    // Every entry removed, once the author has confirmed it.
    void clear();

private:
    CorpusManager& corpus_;
    CorpusPanel& panel_;
    MessageBoxes& boxes_;
    std::function<void(const QString&)> set_status_;
};

}  // namespace tarvelin::gui

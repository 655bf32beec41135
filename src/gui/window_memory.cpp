// What the window remembers between runs: its geometry, the splitters and the
// last tab, read back at start-up and written when the window closes; and the
// closing itself, which first settles unsaved changes and the draft.
#include <QCloseEvent>
#include <QTabWidget>

#include "gui/main_window.h"
#include "gui/weighted_splitter.h"
#include "gui/window_settings.h"
#include "text/lines.h"

namespace tarvelin::gui {

namespace {

// The splitters whose panes are remembered, by object name.
const char* const REMEMBERED_SPLITTERS[] = {"content_splitter", "editor_splitter"};

}  // namespace

void TarvelinApp::restore_layout() {
    const QByteArray geometry = settings->geometry();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
    // The kept sizes become the panes' sizes before any space is shared out:
    // in a window of the same size they come back exactly.
    for (const char* name : REMEMBERED_SPLITTERS) {
        auto* splitter = findChild<WeightedSplitter*>(QString::fromLatin1(name));
        if (!splitter) continue;
        const QList<int> sizes = settings->splitter_sizes(splitter->objectName());
        if (sizes.size() == splitter->count()) splitter->set_natural_sizes(sizes);
    }
    const QString tab_name = settings->last_tab();
    for (int i = 0; i < report_tabs->count(); ++i)
        if (!tab_name.isEmpty() && report_tabs->widget(i)->objectName() == tab_name) report_tabs->setCurrentIndex(i);
}

void TarvelinApp::save_layout() {
    settings->set_geometry(saveGeometry());
    for (const char* name : REMEMBERED_SPLITTERS)
        if (auto* splitter = findChild<WeightedSplitter*>(QString::fromLatin1(name)))
            settings->set_splitter_sizes(splitter->objectName(), splitter->sizes());
    if (QWidget* tab = report_tabs->currentWidget()) settings->set_last_tab(tab->objectName());
}

void TarvelinApp::closeEvent(QCloseEvent* event) {
    const std::optional<SaveChoice> choice = settle_unsaved_changes(false);
    if (choice == SaveChoice::cancel) {
        event->ignore();
        return;
    }
    if (current_file) {
        // The text is in its file, or the author gave its changes up: no
        // draft brings it back.
        clear_draft();
    } else {
        // Text in no file comes back at the next start, from the draft; with
        // no draft written it would be lost, so the author chooses.
        const QString error = flush_draft();
        if (!error.isEmpty() && !is_blank(editor_text().text) && !settle_close_without_copy(error)) {
            event->ignore();
            return;
        }
    }
    save_layout();
    QMainWindow::closeEvent(event);
}

}  // namespace tarvelin::gui

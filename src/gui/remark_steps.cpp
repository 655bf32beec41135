// F8 and Shift+F8: the next and the previous active remark in text order, as
// the issues table shows them.
#include <algorithm>
#include <utility>
#include <vector>

#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

#include "gui/issues_panel.h"
#include "gui/main_window.h"
#include "gui/messages.h"
#include "gui/qt_text.h"
#include "gui/text_views.h"
#include "report/vocabulary.h"
#include "text/utf8.h"

namespace tarvelin::gui {

void TarvelinApp::bind_remark_step_shortcuts() {
    const std::pair<QKeySequence, bool> steps[] = {{QKeySequence(Qt::Key_F8), true},
                                                   {QKeySequence(Qt::SHIFT | Qt::Key_F8), false}};
    for (const auto& [keys, forward] : steps) {
        auto* shortcut = new QShortcut(keys, root);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, forward = forward] { step_to_remark(forward); });
    }
}

void TarvelinApp::step_to_remark(bool forward) {
    if (!last_result) {
        set_status(PRESS_CHECK_FIRST);
        return;
    }
    // The remarks the issues table shows and the editor still marks, by
    // where they start; remarks starting at one place keep the result's order.
    const EditorText text = editor_text();
    const std::u32string filter = to_u32(issues_panel().filter());
    std::vector<std::pair<int, const Remark*>> active;
    for (const Remark& remark : last_result->remarks) {
        if (!filter_lets_through(filter, remark.category) || is_settled(remark.decision)) continue;
        if (const std::optional<int> start = text.document_position(remark.start)) active.emplace_back(*start, &remark);
    }
    if (active.empty()) {
        set_status(QStringLiteral("Активных замечаний нет"));
        return;
    }
    std::stable_sort(active.begin(), active.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    // From the selected remark while the cursor still stands at it, otherwise
    // from the cursor; past either end the walk starts over.
    const int cursor = text_input->textCursor().position();
    const auto count = static_cast<std::ptrdiff_t>(active.size());
    std::ptrdiff_t current = -1;
    for (std::ptrdiff_t i = 0; i < count; ++i)
        if (to_qstring(active[static_cast<std::size_t>(i)].second->id) == issues_panel().shown_remark_id() &&
            active[static_cast<std::size_t>(i)].first == cursor)
            current = i;
    std::ptrdiff_t target = 0;
    if (current >= 0) {
        target = (current + (forward ? 1 : count - 1)) % count;
    } else if (forward) {
        const auto at = std::find_if(active.begin(), active.end(), [&](const auto& a) { return a.first >= cursor; });
        target = at == active.end() ? 0 : at - active.begin();
    } else {
        const auto at = std::find_if(active.rbegin(), active.rend(), [&](const auto& a) { return a.first < cursor; });
        target = at == active.rend() ? count - 1 : (active.rend() - at) - 1;
    }

    // Selecting the row does the rest (explanation, mark, cursor), as a click.
    report_tabs->setCurrentWidget(&issues_panel());
    issues_panel().select_remark(to_qstring(active[static_cast<std::size_t>(target)].second->id));
}

}  // namespace tarvelin::gui

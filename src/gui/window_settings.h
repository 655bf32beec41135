// What the window remembers between runs, kept in the user's settings
// (QSettings, "Tarvelin/Tarvelin"): where the window stood and how large it
// was, the splitter panes, the last tab, the folder of the last file, and whether the author asked not to
// be warned again about a missing LanguageTool.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QString>

namespace tarvelin::gui {

class WindowSettings {
public:
    WindowSettings();

    // QWidget::saveGeometry's record; empty when none was kept.
    [[nodiscard]] QByteArray geometry() const;
    void set_geometry(const QByteArray& geometry);

    // The pane sizes of the splitter with that object name; empty when none
    // were kept or what was kept is not a list of sizes.
    [[nodiscard]] QList<int> splitter_sizes(const QString& splitter_name) const;
    void set_splitter_sizes(const QString& splitter_name, const QList<int>& sizes);

    // The object name of the report tab shown last.
    [[nodiscard]] QString last_tab() const;
    void set_last_tab(const QString& tab_name);

    // The folder the file dialogs start in: where the last file was opened or
    // saved. Empty when none was kept.
    [[nodiscard]] QString last_folder() const;
    void set_last_folder(const QString& folder);

    [[nodiscard]] bool languagetool_warning_hidden() const;
    void set_languagetool_warning_hidden(bool hidden);

private:
    QSettings settings_;
};

}  // namespace tarvelin::gui

#include "gui/window_settings.h"

#include <QVariant>
#include <QVariantList>

namespace tarvelin::gui {

namespace {

const QString GEOMETRY_KEY = QStringLiteral("window/geometry");
const QString SPLITTER_KEY = QStringLiteral("window/splitters/%1");
const QString TAB_KEY = QStringLiteral("window/tab");
const QString FOLDER_KEY = QStringLiteral("files/last_folder");
const QString LANGUAGETOOL_WARNING_KEY = QStringLiteral("startup/hide_languagetool_warning");

}  // namespace

// Named explicitly rather than through the application's names, so that the
// program finds the same file however it was started.
WindowSettings::WindowSettings()
    : settings_(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tarvelin"),
                QStringLiteral("Tarvelin")) {}

QByteArray WindowSettings::geometry() const { return settings_.value(GEOMETRY_KEY).toByteArray(); }

void WindowSettings::set_geometry(const QByteArray& geometry) { settings_.setValue(GEOMETRY_KEY, geometry); }

QList<int> WindowSettings::splitter_sizes(const QString& splitter_name) const {
    // Written by hand or by an older version, the value may be anything.
    const QVariantList kept = settings_.value(SPLITTER_KEY.arg(splitter_name)).toList();
    QList<int> sizes;
    for (const QVariant& value : kept) {
        bool is_number = false;
        const int size = value.toInt(&is_number);
        if (!is_number || size < 0) return {};
        sizes << size;
    }
    return sizes;
}

void WindowSettings::set_splitter_sizes(const QString& splitter_name, const QList<int>& sizes) {
    QVariantList values;
    for (int size : sizes) values << size;
    settings_.setValue(SPLITTER_KEY.arg(splitter_name), values);
}

QString WindowSettings::last_tab() const { return settings_.value(TAB_KEY).toString(); }

void WindowSettings::set_last_tab(const QString& tab_name) { settings_.setValue(TAB_KEY, tab_name); }

QString WindowSettings::last_folder() const { return settings_.value(FOLDER_KEY).toString(); }

void WindowSettings::set_last_folder(const QString& folder) { settings_.setValue(FOLDER_KEY, folder); }

bool WindowSettings::languagetool_warning_hidden() const {
    return settings_.value(LANGUAGETOOL_WARNING_KEY, false).toBool();
}

void WindowSettings::set_languagetool_warning_hidden(bool hidden) {
    // "Reset" means absent: the key is only ever written while it holds.
    if (hidden)
        settings_.setValue(LANGUAGETOOL_WARNING_KEY, true);
    else
        settings_.remove(LANGUAGETOOL_WARNING_KEY);
}

}  // namespace tarvelin::gui

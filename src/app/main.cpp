// The program's entry: one window (one for each draft left behind), run until
// the last is closed. No command-line options: Qt is given the program name
// alone.
#include <csignal>
#include <filesystem>
#include <memory>
#include <vector>

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "spelling/spelling_backends.h"
#include "gui/main_window.h"
#include "storage/draft_store.h"
#include "storage/paths.h"

namespace {

std::unique_ptr<tarvelin::SpellingAnalyzer> make_spelling_analyzer() {
    std::filesystem::path data_dir;
    try {
        data_dir = tarvelin::data_paths().data_dir;
    } catch (const std::exception&) {
        // The window reports a data folder it cannot find right after this.
    }
    return tarvelin::make_default_spelling_analyzer(data_dir);
}

}  // namespace

int main(int, char** argv) {
    // A file-size limit must fail the write (EFBIG, shown to the author), not
    // end the program in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication app(qt_argc, qt_argv);
    // Ties the window to its desktop entry, so that docks show its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.tarvelin.Tarvelin"));

    // Qt's own texts (context menus, standard buttons) in Russian when the
    // translation is installed.
    QTranslator qt_translation;
    if (qt_translation.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                            QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qt_translation);

    // One window, and one more for each draft that windows no longer running
    // left behind (two windows, a crash): none is dropped. The number is
    // bounded; drafts beyond it wait for the next start.
    constexpr std::size_t MOST_WINDOWS_AT_START = 8;
    std::filesystem::path data_dir;
    try {
        data_dir = tarvelin::data_paths().data_dir;
    } catch (const std::exception&) {
    }
    std::vector<std::unique_ptr<tarvelin::gui::TarvelinApp>> windows;
    do {
        try {
            tarvelin::gui::TarvelinAppServices services;
            services.make_spelling_analyzer = make_spelling_analyzer;
            windows.push_back(std::make_unique<tarvelin::gui::TarvelinApp>(std::move(services)));
        } catch (const tarvelin::gui::StartupError&) {
            return 1;
        }
        windows.back()->show();
    } while (windows.size() < MOST_WINDOWS_AT_START && windows.back()->restored_a_draft() && !data_dir.empty() &&
             tarvelin::DraftStore::unclaimed_drafts(data_dir) > 0);
    return QApplication::exec();
}

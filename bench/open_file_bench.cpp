// Opening a large file in the window: what the editor costs for a text of
// growing size (the cost an open paid before the editor's limit: insertion
// and the layout the first paint needs), and Ctrl+O on files around the
// limit, refused ones included. One iteration each: the largest texts take
// seconds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <QApplication>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include "gui/file_dialogs.h"
#include "gui/main_window.h"
#include "gui/message_boxes.h"
#include "gui/text_views.h"

namespace {

using namespace tarvelin::gui;

// A poem's lines repeated to the size.
std::string text_of_size(std::size_t bytes) {
    const std::string stanza =
        "Мороз и солнце; день чудесный!\nЕщё ты дремлешь, друг прелестный —\nПора, красавица, проснись:\n"
        "Открой сомкнуты негой взоры\n\n";
    std::string text;
    text.reserve(bytes + stanza.size());
    while (text.size() < bytes) text += stanza;
    text.resize(bytes);
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80) text.pop_back();
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
    return text;
}

class SilentBoxes : public MessageBoxes {
public:
    int errors = 0;
    void information(const QString&, const QString&) override {}
    void warning(const QString&, const QString&) override {}
    void error(const QString&, const QString&) override { ++errors; }
    bool ask_yes_no(const QString&, const QString&) override { return false; }
    bool warning_with_check_box(const QString&, const QString&, const QString&) override { return false; }
    SaveChoice ask_save_changes(const QString&, const QString&) override { return SaveChoice::discard; }
};

class OneFile : public FileDialogs {
public:
    QString path;
    QString open_file_name(const QString&) override { return path; }
    QString save_file_name(const QString&) override { return {}; }
};

struct BenchWindow {
    QTemporaryDir data;
    SilentBoxes* boxes = nullptr;
    OneFile* dialogs = nullptr;
    std::unique_ptr<TarvelinApp> window;
    BenchWindow() {
        TarvelinAppServices services;
        auto boxes_made = std::make_unique<SilentBoxes>();
        boxes = boxes_made.get();
        auto dialogs_made = std::make_unique<OneFile>();
        dialogs = dialogs_made.get();
        services.message_boxes = std::move(boxes_made);
        services.file_dialogs = std::move(dialogs_made);
        services.data_dir = std::filesystem::path(data.path().toStdString()) / "data";
        window = std::make_unique<TarvelinApp>(std::move(services));
        window->show();
        QApplication::processEvents();
    }
    PoemEditor* editor() const { return window->findChild<PoemEditor*>(QStringLiteral("text_input")); }
    // What the author waits for: the events the change raised and a paint.
    void settle() const {
        QApplication::processEvents();
        editor()->viewport()->repaint();
        QApplication::processEvents();
    }
};

// The editor given the text as an open gave it before the limit.
void BM_EditorTakesText(benchmark::State& state) {
    const QString text = QString::fromStdString(text_of_size(static_cast<std::size_t>(state.range(0)) << 20));
    for (auto _ : state) {
        state.PauseTiming();
        BenchWindow w;
        state.ResumeTiming();
        QTextCursor everything(w.editor()->document());
        everything.select(QTextCursor::Document);
        everything.insertText(text);
        w.settle();
        state.PauseTiming();
        w.window.reset();
        state.ResumeTiming();
    }
}
// 14 MB is left out: 15 s and more (measured once: 14.8 s, 10.3 s of processor time).
BENCHMARK(BM_EditorTakesText)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ctrl+O on a file of that many MB: opened, or refused with the reason.
void BM_OpenFileWithCtrlO(benchmark::State& state) {
    QTemporaryDir folder;
    const std::string path = (folder.path() + QStringLiteral("/стихи.txt")).toStdString();
    std::ofstream(path, std::ios::binary) << text_of_size(static_cast<std::size_t>(state.range(0)) << 20);
    int refused = 0;
    for (auto _ : state) {
        state.PauseTiming();
        BenchWindow w;
        w.dialogs->path = QString::fromStdString(path);
        auto* open = w.window->findChild<QShortcut*>(QStringLiteral("open_shortcut"));
        state.ResumeTiming();
        Q_EMIT open->activated();
        w.settle();
        state.PauseTiming();
        refused = w.boxes->errors;
        w.window.reset();
        state.ResumeTiming();
    }
    state.counters["refused"] = refused;
}
BENCHMARK(BM_OpenFileWithCtrlO)->Arg(1)->Arg(2)->Arg(3)->Arg(8)->Arg(14)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

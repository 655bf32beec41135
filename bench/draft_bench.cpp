// The draft of a long text: what the window does on its own thread (copying
// the document's characters) against what it leaves to a worker (the
// conversion and the atomic write with its flush to disk).
#include <filesystem>

#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include "bench_texts.h"
#include "gui/qt_text.h"
#include "storage/draft_store.h"

namespace {

using tarvelin::bench::large_lines;

// All of large.txt (42,843 lines) in an editor's document.
QTextDocument& large_document() {
    static QTextDocument* document = [] {
        auto* made = new QTextDocument;
        QTextCursor(made).insertText(tarvelin::gui::to_qstring(large_lines(TARVELIN_LARGE_POEM, 42'843)));
        return made;
    }();
    return *document;
}

// On the window's thread, once a second after typing pauses.
void BM_DraftCopyOnWindowThread(benchmark::State& state) {
    QTextDocument& document = large_document();
    for (auto _ : state) benchmark::DoNotOptimize(document.toRawText());
}
BENCHMARK(BM_DraftCopyOnWindowThread)->Unit(benchmark::kMillisecond);

// On the worker: the line breaks, UTF-32, and the write under the lock.
void BM_DraftWriteOnWorker(benchmark::State& state) {
    const QString raw = large_document().toRawText();
    QTemporaryDir folder;
    tarvelin::DraftStore store(std::filesystem::path(folder.path().toStdString()));
    for (auto _ : state) {
        QString text = raw;
        text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        store.save(tarvelin::gui::to_u32(text));
    }
}
BENCHMARK(BM_DraftWriteOnWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

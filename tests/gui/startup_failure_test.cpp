// A data folder that cannot be prepared: the user is told why in Russian and
// construction stops before any widget is built. Runs in a program of its own,
// since the data folder is fixed once per run.
#include <filesystem>
#include <fstream>
#include <memory>

#include <QTest>

#include "gui/main_window.h"
#include "gui_test_support.h"
#include "storage/paths.h"

namespace fs = std::filesystem;
using namespace tarvelin;
using namespace tarvelin::gui;
using tarvelin::gui::testing::RecordingMessageBoxes;

class StartupFailureTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void unpreparable_data_folder_ends_construction();
};

void StartupFailureTest::unpreparable_data_folder_ends_construction() {
    // GIVEN a home directory that is a plain file, so that no folder can be
    // created in it, whoever runs the test
    const fs::path home = qEnvironmentVariable("HOME").toStdString();
    QVERIFY(fs::is_regular_file(home));

    std::vector<tarvelin::gui::testing::ShownBox> shown;
    auto boxes = std::make_unique<RecordingMessageBoxes>();
    boxes->copy_to = &shown;
    TarvelinAppServices services;
    services.message_boxes = std::move(boxes);

    // WHEN the window is built
    QVERIFY_THROWS_EXCEPTION(StartupError, TarvelinApp(std::move(services)));

    // THEN one error box names the folder and the reason, and nothing was built
    QCOMPARE(shown.size(), std::size_t{1});
    const auto& box = shown.front();
    QCOMPARE(box.kind, QStringLiteral("error"));
    QCOMPARE(box.title, QStringLiteral("Папка данных недоступна"));
    QVERIFY2(box.text.startsWith(QStringLiteral("Не удалось подготовить папку для данных Tarvelin:\n")),
             qPrintable(box.text));
    QVERIFY2(box.text.contains(QString::fromStdString(data_paths().data_dir.string())), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("Причина: ")), qPrintable(box.text));
    QVERIFY(box.text.endsWith(QStringLiteral("Программа будет закрыта.")));
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

int main(int argc, char** argv) {
    QTemporaryDir scratch;
    if (!scratch.isValid()) return 2;
    const QString home_file = scratch.filePath(QStringLiteral("home-is-a-file"));
    std::ofstream(home_file.toStdString()) << "not a folder";
    qputenv("HOME", home_file.toUtf8());
    // Never the user's own settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    QApplication app(argc, argv);
    StartupFailureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "startup_failure_test.moc"

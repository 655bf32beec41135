// Drafts of several windows: each window its own, none taken from a window
// still running, every one left by a window gone found again, the single
// draft of older versions taken over once, and a damaged draft kept aside,
// never written over.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "storage/draft_store.h"
#include "storage/file_io.h"
#include "storage_test_support.h"
#include "text/utf8.h"

namespace tarvelin {
namespace {

using testing::fixed_clock;
using testing::read_bytes;
using testing::ScratchDir;
using testing::write_bytes;
namespace fs = std::filesystem;

constexpr LocalDateTime NOON{2024, 5, 1, 12, 0, 0};

// The texts that new windows get back, one store per draft left, as the
// program opens a window for each.
std::multiset<std::u32string> texts_coming_back(const fs::path& folder) {
    std::multiset<std::u32string> texts;
    std::vector<std::unique_ptr<DraftStore>> windows;
    for (int guard = 0; guard < 100 && DraftStore::unclaimed_drafts(folder) > 0; ++guard) {
        windows.push_back(std::make_unique<DraftStore>(folder));
        if (const std::optional<std::u32string> text = windows.back()->load().text) texts.insert(*text);
    }
    return texts;
}

TEST(DraftStores, EachWindowKeepsItsOwnAndNoneIsTakenFromARunningWindow) {
    ScratchDir scratch;
    auto first = std::make_unique<DraftStore>(scratch.path());
    auto second = std::make_unique<DraftStore>(scratch.path());
    first->save(U"Текст первого окна");
    second->save(U"Текст второго окна");
    EXPECT_NE(first->path(), second->path());

    // A third window while both run: nothing of theirs comes back in it.
    EXPECT_EQ(DraftStore::unclaimed_drafts(scratch.path()), 0u);
    {
        DraftStore third(scratch.path());
        EXPECT_FALSE(third.load().text.has_value());
        third.save(U"Третье");
        third.clear();  // the third window closed with its text in a file
    }
    // Clearing one window's draft leaves the other's as it was.
    second->clear();
    EXPECT_EQ(read_bytes(first->path()), "Текст первого окна");
    second->save(U"Текст второго окна");

    // Both close without clearing (text in no file): both come back.
    first.reset();
    second.reset();
    EXPECT_EQ(DraftStore::unclaimed_drafts(scratch.path()), 2u);
    EXPECT_EQ(texts_coming_back(scratch.path()),
              (std::multiset<std::u32string>{U"Текст первого окна", U"Текст второго окна"}));
}

TEST(DraftStores, TheOldSingleDraftIsTakenOverOnce) {
    ScratchDir scratch;
    write_bytes(scratch / "draft.txt", "Черновик прежней версии\n");
    EXPECT_EQ(DraftStore::unclaimed_drafts(scratch.path()), 1u);
    {
        DraftStore window(scratch.path());
        EXPECT_EQ(window.load().text, U"Черновик прежней версии\n");
        EXPECT_FALSE(fs::exists(scratch / "draft.txt"));
        // Another window meanwhile gets nothing of it.
        DraftStore other(scratch.path());
        EXPECT_FALSE(other.load().text.has_value());
        // The window is killed: its draft stays.
    }
    EXPECT_EQ(texts_coming_back(scratch.path()), (std::multiset<std::u32string>{U"Черновик прежней версии\n"}));
}

struct DamagedCase {
    const char* name;
    std::string bytes;
    std::optional<std::u32string> restored;
};

class DamagedDraft : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedDraft, IsKeptAsideWhereTheMessageSaysAndNeverOverwritten) {
    const DamagedCase& c = GetParam();
    for (const bool old_single_draft : {false, true}) {
        ScratchDir scratch;
        fs::path damaged = scratch / "draft.txt";
        if (!old_single_draft) {
            // Left by a window that was killed.
            auto killed = std::make_unique<DraftStore>(scratch.path());
            killed->save(U"x");
            damaged = killed->path();
            killed.reset();
        }
        write_bytes(damaged, c.bytes);

        DraftStore window(scratch.path(), fixed_clock(NOON));
        const DraftLoad load = window.load();
        EXPECT_EQ(load.text, c.restored);
        ASSERT_TRUE(load.problem.has_value());
        ASSERT_TRUE(load.damaged_copy.has_value());
        EXPECT_EQ(*load.damaged_copy, scratch / "draft.txt.damaged-2024-05-01T12-00-00");
        EXPECT_EQ(read_bytes(*load.damaged_copy), c.bytes);

        // The window's saves and a second damaged draft leave it as it was.
        window.save(U"Новый текст");
        window.save(U"Ещё новее");
        EXPECT_EQ(read_bytes(*load.damaged_copy), c.bytes);
        write_bytes(scratch / "draft.txt", c.bytes);
        const DraftLoad next = DraftStore(scratch.path(), fixed_clock(NOON)).load();
        ASSERT_TRUE(next.damaged_copy.has_value());
        EXPECT_EQ(*next.damaged_copy, scratch / "draft.txt.damaged-2024-05-01T12-00-00-2");
        EXPECT_EQ(read_bytes(*load.damaged_copy), c.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Drafts, DamagedDraft,
    ::testing::Values(DamagedCase{"not_utf8", "Мороз \xFF и солнце", U"Мороз \uFFFD и солнце"},
                      DamagedCase{"zeros_of_a_power_cut", std::string(3620, '\0'), std::nullopt},
                      DamagedCase{"zeros_after_text", std::string("Мороз") + std::string(100, '\0'), std::nullopt}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

// A killed window's draft is free at once: the lock dies with the process.
TEST(DraftStores, AKilledWindowsDraftComesBackAndALiveOnesDoesNot) {
    ScratchDir scratch;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        DraftStore window(scratch.path());
        window.save(U"Текст окна, которое убьют");
        const char done = 1;
        (void)::write(ready[1], &done, 1);
        ::pause();
        _exit(0);
    }
    char done = 0;
    ASSERT_EQ(::read(ready[0], &done, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    // Running: not taken.
    EXPECT_EQ(DraftStore::unclaimed_drafts(scratch.path()), 0u);
    EXPECT_FALSE(DraftStore(scratch.path()).load().text.has_value());
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(texts_coming_back(scratch.path()), (std::multiset<std::u32string>{U"Текст окна, которое убьют"}));
}

TEST(DraftStores, AFolderThatCannotBeWrittenGivesSavesThatSayWhy) {
    ScratchDir scratch;
    // A file where the drafts' folder would be: no draft can be written,
    // for root too.
    write_bytes(scratch / "drafts", "not a folder");
    DraftStore window(scratch.path());
    EXPECT_FALSE(window.load().problem.has_value());
    try {
        window.save(U"текст");
        FAIL() << "a draft was written under a file";
    } catch (const StorageError& e) {
        EXPECT_NE(e.description().find("черновик негде записать"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_bytes(scratch / "drafts"), "not a folder");
}

}  // namespace
}  // namespace tarvelin

// The checks before a save into an author's file: a change by another
// program, a read-only file, hard links and folders that cannot be written,
// and the write in place that keeps the file's names.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "storage/file_io.h"
#include "storage/save_guard.h"
#include "storage_test_support.h"

namespace tarvelin {
namespace {

using testing::read_bytes;
using testing::ScratchDir;
using testing::write_bytes;
namespace fs = std::filesystem;

void set_time(const fs::path& path, long seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(SaveHazards, ChangesByAnotherProgramAreSeen) {
    ScratchDir scratch;
    const fs::path poem = scratch / "стих.txt";
    write_bytes(poem, "Первая строка\n");
    set_time(poem, 1'000'000'000);
    const std::optional<FileIdentity> read = identity_of(poem);
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(save_hazards(poem, read).changed_outside);
    // Nothing known of the file (a text from elsewhere): nothing to compare.
    EXPECT_FALSE(save_hazards(poem, std::nullopt).changed_outside);

    // Written over with the same length and the old time given back: the
    // size and time agree, the content does not; the time alone shows it
    // when it moves.
    write_bytes(poem, "Вторая строка\n");
    EXPECT_TRUE(save_hazards(poem, read).changed_outside);
    set_time(poem, 1'000'000'000);
    write_bytes(poem, "Первая строка, длиннее\n");
    set_time(poem, 1'000'000'000);
    EXPECT_TRUE(save_hazards(poem, read).changed_outside) << "size";

    // Replaced by another file of the same size and time (an editor's
    // rename): the inode tells.
    const std::optional<FileIdentity> before = identity_of(poem);
    write_bytes(scratch / "другой.txt", "Первая строка, длиннее\n");
    set_time(scratch / "другой.txt", 1'000'000'000);
    fs::rename(scratch / "другой.txt", poem);
    EXPECT_TRUE(save_hazards(poem, before).changed_outside) << "inode";

    // Removed: written anew, no question.
    fs::remove(poem);
    const SaveHazards gone = save_hazards(poem, before);
    EXPECT_FALSE(gone.exists);
    EXPECT_FALSE(gone.changed_outside);
}

TEST(SaveHazards, ReadOnlyFilesAndHardLinks) {
    ScratchDir scratch;
    const fs::path poem = scratch / "стих.txt";
    write_bytes(poem, "текст\n");
    SaveHazards plain = save_hazards(poem, identity_of(poem));
    EXPECT_TRUE(plain.exists);
    EXPECT_FALSE(plain.read_only || plain.hard_linked || plain.folder_not_writable);

    // 0444 counts for root too: the author protected the file.
    fs::permissions(poem, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_TRUE(save_hazards(poem, std::nullopt).read_only);
    fs::permissions(poem, fs::perms::owner_read | fs::perms::owner_write);

    fs::create_hard_link(poem, scratch / "другое имя.txt");
    EXPECT_TRUE(save_hazards(poem, std::nullopt).hard_linked);

    if (::geteuid() != 0) {
        fs::create_directory(scratch / "закрытая");
        write_bytes(scratch / "закрытая" / "стих.txt", "текст\n");
        fs::permissions(scratch / "закрытая", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_TRUE(save_hazards(scratch / "закрытая" / "стих.txt", std::nullopt).folder_not_writable);
        fs::permissions(scratch / "закрытая", fs::perms::owner_all);
    }
}

TEST(WriteFileInPlace, KeepsTheInodeAndEveryNameAndCutsTheRest) {
    ScratchDir scratch;
    const fs::path poem = scratch / "стих.txt";
    write_bytes(poem, "Длинный прежний текст, которого больше, чем нового\n");
    fs::create_hard_link(poem, scratch / "другое имя.txt");
    const std::optional<FileIdentity> before = identity_of(poem);

    write_file_in_place(poem, "Новый\n");
    EXPECT_EQ(read_bytes(poem), "Новый\n");
    EXPECT_EQ(read_bytes(scratch / "другое имя.txt"), "Новый\n");
    EXPECT_EQ(identity_of(poem)->inode, before->inode);
    EXPECT_EQ(testing::names_in(scratch.path()), (std::vector<std::string>{"другое имя.txt", "стих.txt"}));

    // A missing file is not created: the in-place route is for files that exist.
    EXPECT_THROW(write_file_in_place(scratch / "нет.txt", "x"), StorageError);
    EXPECT_FALSE(fs::exists(scratch / "нет.txt"));
}

}  // namespace
}  // namespace tarvelin

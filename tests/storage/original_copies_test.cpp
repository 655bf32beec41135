/*
 * Checks that keep_original_copy stores the given bytes unchanged, under the source path's last
 * component plus a timestamp. The folder it creates has mode 0700 and each copy 0600. A second
 * copy with the same name and time gets -2 appended instead of replacing the first, and a regular
 * file where the folder should be raises StorageError.
 */
#include <gtest/gtest.h>

#include <string>

#include "storage/file_io.h"
#include "storage/original_copies.h"
#include "storage_test_support.h"

namespace tarvelin {
namespace {

using testing::names_in;
using testing::permission_bits;
using testing::read_bytes;
using testing::ScratchDir;
using testing::write_bytes;
namespace fs = std::filesystem;

TEST(OriginalCopies, KeepsEachCopyPrivatelyAndNeverReplacesOne) {
    ScratchDir scratch;
    const fs::path folder = scratch / "originals";
    const LocalDateTime time{2026, 12, 17, 9, 5, 3};
    const std::string koi8("\xE5\xDD\xA3 \xD4\xD9\n", 7);
    // A full source path and a bare name with the same last component produce the same base name,
    // which is what forces the clash here.
    const fs::path first = keep_original_copy(folder, "/home/a/стих.txt", koi8, time);
    const fs::path second = keep_original_copy(folder, "стих.txt", "второй", time);
    EXPECT_EQ(first, folder / "стих.txt-2026-12-17T09-05-03");
    EXPECT_EQ(second, folder / "стих.txt-2026-12-17T09-05-03-2");
    EXPECT_EQ(read_bytes(first), koi8);
    EXPECT_EQ(read_bytes(second), "второй");
    EXPECT_EQ(permission_bits(folder), 0700u);
    EXPECT_EQ(permission_bits(first), 0600u);
    EXPECT_EQ(names_in(folder).size(), 2u);
    // A file where the folder should be: a Russian reason, nothing kept.
    write_bytes(scratch / "file", "x");
    EXPECT_THROW((void)keep_original_copy(scratch / "file", "стих.txt", koi8, time), StorageError);
}

}  // namespace
}  // namespace tarvelin

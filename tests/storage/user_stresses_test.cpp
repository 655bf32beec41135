// The author's stress list: one entry per form, set and removed under the
// data folder's lock, written whole and private, a damaged file kept aside.
#include "storage/user_stresses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "storage/file_io.h"
#include "storage/folder_lock.h"
#include "storage_test_support.h"

namespace tarvelin {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace tarvelin::testing;

// Entries are passed unquoted and this helper adds the quotes. The layout is otherwise that of the
// user dictionary's list.
std::string list_of(const std::vector<std::string>& entries) {
    std::string bytes = "{\n  \"stresses\": [\n";
    for (std::size_t i = 0; i < entries.size(); ++i)
        bytes += "    \"" + entries[i] + (i + 1 < entries.size() ? "\",\n" : "\"\n");
    return bytes + "  ]\n}";
}

class UserStresses : public ::testing::Test {
protected:
    ScratchDir scratch;
    fs::path file = scratch / "data" / "user_stresses.json";
    UserStressList list{file, fixed_clock({2024, 1, 2, 3, 4, 5})};

    void store(const std::string& bytes) {
        fs::create_directories(file.parent_path());
        write_bytes(file, bytes);
    }
};

// Reading a missing list reports StoredFileState::missing with no entries, and creates neither the
// file nor its folder.
TEST_F(UserStresses, ReadingAMissingListCreatesNothing) {
    const UserStressList::Read read = list.read();
    EXPECT_TRUE(read.marked.empty());
    EXPECT_EQ(read.state, StoredFileState::missing);
    EXPECT_FALSE(fs::exists(file.parent_path()));
}

// Entries keep the order in which they were added rather than being sorted. Input is trimmed and
// lowercased, and the file is created with mode 0600. Setting a stress already stored, even in
// capitals, returns false. Moving the stress to another vowel of the same form replaces that entry
// where it stands.
TEST_F(UserStresses, ASecondStressOfAFormReplacesItsEntryInPlace) {
    ASSERT_TRUE(list.set_stress(U"сто\u0301ит"));
    ASSERT_TRUE(list.set_stress(U" Ду\u0301ши "));
    EXPECT_EQ(read_bytes(file), list_of({"сто\u0301ит", "ду\u0301ши"}));
    EXPECT_EQ(permission_bits(file), 0600u);

    // The same stress again changes nothing, byte for byte.
    EXPECT_FALSE(list.set_stress(U"СТО\u0301ИТ"));
    // Another vowel of the same form takes the entry's place.
    EXPECT_TRUE(list.set_stress(U"стои\u0301т"));
    EXPECT_EQ(read_bytes(file), list_of({"стои\u0301т", "ду\u0301ши"}));
    EXPECT_EQ(list.read().marked, (std::vector<std::u32string>{U"стои\u0301т", U"ду\u0301ши"}));
}

// A form is removed whatever its accent and case. Removing a form that is not there, or setting a
// blank one, returns false.
TEST_F(UserStresses, RemovingTakesTheFormWhateverItsAccentsAndCase) {
    ASSERT_TRUE(list.set_stress(U"сто\u0301ит"));
    ASSERT_TRUE(list.set_stress(U"ду\u0301ши"));
    EXPECT_FALSE(list.remove_stress(U"горе"));
    EXPECT_TRUE(list.remove_stress(U"Стоит"));
    EXPECT_EQ(read_bytes(file), list_of({"ду\u0301ши"}));
    EXPECT_FALSE(list.remove_stress(U"стоит"));
    EXPECT_FALSE(list.set_stress(U"  "));
}

// The second list waits only 150 ms for the lock held on the data folder. Both set and remove must
// throw, and the file must keep its bytes.
TEST_F(UserStresses, WaitsForTheLockAndWritesNothingWithoutIt) {
    ASSERT_TRUE(list.set_stress(U"сто\u0301ит"));
    const std::string before = read_bytes(file);
    StoreOptions quick;
    quick.lock_wait = 150ms;
    const UserStressList impatient(file, fixed_clock({2024, 1, 2, 3, 4, 5}), quick);
    const DataFolderLock held(file.parent_path());
    EXPECT_THROW((void)impatient.set_stress(U"ду\u0301ши"), StorageError);
    EXPECT_THROW((void)impatient.remove_stress(U"стоит"), StorageError);
    EXPECT_EQ(read_bytes(file), before);
}

struct DamageCase {
    const char* name;
    std::string bytes;
};

class DamagedUserStresses : public UserStresses, public ::testing::WithParamInterface<DamageCase> {};

// Reading reports damaged with a reason and leaves the bytes alone. The next set copies them aside
// and calls on_set_aside exactly once with the copy's path.
TEST_P(DamagedUserStresses, ReadsEmptySaysWhyAndIsKeptAsideBeforeASetOverwritesIt) {
    store(GetParam().bytes);
    std::vector<DamagedFileSetAside> told;
    StoreOptions options;
    options.on_set_aside = [&told](const DamagedFileSetAside& aside) { told.push_back(aside); };
    const UserStressList watched(file, fixed_clock({2024, 1, 2, 3, 4, 5}), options);

    const UserStressList::Read read = watched.read();
    EXPECT_TRUE(read.marked.empty());
    EXPECT_EQ(read.state, StoredFileState::damaged);
    EXPECT_FALSE(read.problem.empty());
    EXPECT_EQ(read_bytes(file), GetParam().bytes) << "reading never changes a damaged file";

    EXPECT_TRUE(watched.set_stress(U"сто\u0301ит"));
    const fs::path aside = file.parent_path() / "user_stresses.json.damaged-2024-01-02T03-04-05";
    EXPECT_EQ(read_bytes(aside), GetParam().bytes);
    EXPECT_EQ(read_bytes(file), list_of({"сто\u0301ит"}));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kept_aside, aside);
}

// Unlike the dictionary, where a number is carried as text, an entry that is not text counts as
// damage here.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedUserStresses,
                         ::testing::Values(DamageCase{"NotJson", "{\"stresses\": [\"сто\u0301ит\""},
                                           DamageCase{"InvalidUtf8", "{\"stresses\": [\"\xD0\"]}"},
                                           DamageCase{"TopLevelArray", "[\"сто\u0301ит\"]"},
                                           DamageCase{"EntryNotText", "{\"stresses\": [\"сто\u0301ит\", 5]}"},
                                           DamageCase{"StressesIsText", "{\"stresses\": \"сто\u0301ит\"}"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tarvelin

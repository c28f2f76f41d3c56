/*
 * Drives the process-wide preferences store through its file: defaults, types, byte-exact reloads,
 * saving on change, a crash in mid-save, and damaged, unreachable or unwritable files. The fixture
 * closes the store around each test and supplies a path in a temporary folder, but a test calls
 * Open itself. What reached the disk is seen by closing and opening again, since the values in
 * memory would hide a bad save. Load failures are judged by the reason and the number of error
 * lines in the log, which is cleared beforehand.
 */
#include "engine/PlayerPrefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "TempDir.h"
#include "engine/DiskSync.h"
#include "engine/Log.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The store, the log and the sync setting are static and outlive a test, so both ends of the
// fixture put them back.
class PlayerPrefsTest : public testing::Test {
protected:
    void SetUp() override {
        Log::SetConsole(nullptr, nullptr);
        Log::Clear();
        // Drops the values and the path an earlier test left open; the test that never calls Open
        // depends on this.
        PlayerPrefs::Close();
        PlayerPrefs::SetBeforeRenameHookForTests({});
    }
    void TearDown() override {
        // The crash test switches syncing off; restoring it here works even when a failed
        // assertion ends that test early.
        SetSyncSaves(true);
        PlayerPrefs::Close();
        PlayerPrefs::SetBeforeRenameHookForTests({});
    }
    // Saves, forgets everything and loads the file again: what the next run would see.
    void Reload() {
        // A failed ASSERT returns from this helper only, so the calling test carries on with the
        // store still open and its values still in memory.
        ASSERT_TRUE(PlayerPrefs::Save().ok());
        PlayerPrefs::Close();
        PlayerPrefs::Open(file);
    }

    TempDir dir;
    // Built from dir, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::string file = dir / "prefs.dat";
};

// An independent CRC-32 so the tests can build files with valid checksums but hostile contents.
std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        c ^= b;
        // Bitwise, low bit first: 0u - (c & 1) is all ones when the low bit is set and zero
        // otherwise, so the polynomial is mixed in only for a set bit, without a branch.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// The checksum covers everything before it, the leading tag included, and is appended low byte
// first.
std::string WithCrc(std::string body) {
    const std::uint32_t crc = Crc32(body);
    for (int i = 0; i < 4; ++i) body += static_cast<char>((crc >> (8 * i)) & 0xFF);
    return body;
}

// Writes the low byte first whatever the machine's own order: 1 becomes 01 00 00 00, and
// 0xFFFFFFF0 becomes F0 FF FF FF.
std::string U32(std::uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    return s;
}

}  // namespace

TEST_F(PlayerPrefsTest, MissingKeysReadAsTheDefaults) {
    PlayerPrefs::Open(file);
    EXPECT_FALSE(PlayerPrefs::HasKey("TotalCoins"));
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 0);
    EXPECT_EQ(PlayerPrefs::GetFloat("Volume"), 0.0f);
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "");
    EXPECT_EQ(PlayerPrefs::GetInt("Levels", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Bike", "1000000000"), "1000000000");
    EXPECT_FALSE(fs::exists(file)) << "reading must not create the file";
}

TEST_F(PlayerPrefsTest, EachKeyHoldsOneTypeAndOtherTypesReadAsTheDefault) {
    struct Case {
        const char* what;
        void (*set)();
        int asInt;
        float asFloat;
        const char* asString;
    };
    // The defaults asked for below (-1, -1.0f, "dflt") are values no case stores, so a default
    // cannot pass for a stored value. The text "12" read as an int must give -1: nothing is
    // converted between types.
    const Case cases[] = {
        {"int key", [] { PlayerPrefs::SetInt("k", 7); }, 7, -1.0f, "dflt"},
        {"float key", [] { PlayerPrefs::SetFloat("k", 2.5f); }, -1, 2.5f, "dflt"},
        {"string key", [] { PlayerPrefs::SetString("k", "12"); }, -1, -1.0f, "12"},
        {"int then string", [] { PlayerPrefs::SetInt("k", 7), PlayerPrefs::SetString("k", "x"); }, -1, -1.0f,
         "x"},
        {"string then float", [] { PlayerPrefs::SetString("k", "x"), PlayerPrefs::SetFloat("k", 1); }, -1,
         1.0f, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::Close();
        PlayerPrefs::Open(file);
        c.set();
        for (int pass = 0; pass < 2; ++pass) {  // in memory, then after a reload
            SCOPED_TRACE(pass == 0 ? "in memory" : "from the file");
            EXPECT_TRUE(PlayerPrefs::HasKey("k"));
            EXPECT_EQ(PlayerPrefs::GetInt("k", -1), c.asInt);
            EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), c.asFloat);
            EXPECT_EQ(PlayerPrefs::GetString("k", "dflt"), c.asString);
            // Setting a key with another type replaces the entry; an old one left behind under its
            // former type would make this 2.
            ASSERT_EQ(PlayerPrefs::All().size(), 1u);
            Reload();
        }
    }
}

TEST_F(PlayerPrefsTest, KeysAndValuesSurviveTheFileByteForByte) {
    // The string with a NUL needs its length spelled out (3 + 1 + 6 = 10), as a plain literal
    // would end at the NUL.
    const std::string odd[] = {
        "",
        "tab\there",
        "line\nfeed\r\n",
        std::string("nul\0inside", 10),
        "Überfahrt 東京 🏍",
        std::string("\xff\xfe not UTF-8 \x80"),
        std::string(100000, 'x'),
        "=;\"'\\",
    };
    PlayerPrefs::Open(file);
    for (std::size_t i = 0; i < std::size(odd); ++i) {
        // Each string serves once as a key and once as the value of the one before it, the last
        // taking the first, so the empty string and the 100000-byte one are tried in both roles.
        PlayerPrefs::SetString(odd[i], odd[(i + 1) % std::size(odd)]);
        PlayerPrefs::SetInt("int " + odd[i], static_cast<int>(i) * -1000003);
    }
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    PlayerPrefs::SetFloat("negative zero", -0.0f);
    // A NaN with payload bits, a negative zero and a value that rounds to the smallest denormal
    // float: each would be altered by a store that went through ordinary decimal text or
    // normalised its numbers.
    PlayerPrefs::SetFloat("nan", std::nanf("0x1234"));
    PlayerPrefs::SetFloat("tiny", 1e-45f);
    const std::vector<PrefEntry> before = PlayerPrefs::All();
    Reload();
    const std::vector<PrefEntry> after = PlayerPrefs::All();
    ASSERT_EQ(after.size(), before.size());
    // Entries are compared by position, so All() must also list them in the same order after a
    // reload.
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].key.substr(0, 20));
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].type, before[i].type);
        EXPECT_EQ(after[i].intValue, before[i].intValue);
        // Compares bits, because NaN is unequal to itself and -0.0f equals 0.0f, so == would fail
        // on the first and miss a lost sign on the second.
        EXPECT_EQ(std::memcmp(&after[i].floatValue, &before[i].floatValue, sizeof(float)), 0);
        EXPECT_EQ(after[i].stringValue, before[i].stringValue);
    }
    EXPECT_EQ(PlayerPrefs::GetString(odd[2]), odd[3]);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_TRUE(std::signbit(PlayerPrefs::GetFloat("negative zero")));
}

TEST_F(PlayerPrefsTest, DeletionsPersist) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::DeleteKey("a");
    PlayerPrefs::DeleteKey("never there");
    Reload();
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
    // Emptying the store has to reach the file as well, or the reload would bring "b" back.
    PlayerPrefs::DeleteAll();
    Reload();
    EXPECT_TRUE(PlayerPrefs::All().empty());
}

TEST_F(PlayerPrefsTest, EndOfFrameSaveWritesOnlyAfterARealChange) {
    PlayerPrefs::Open(file);
    EXPECT_TRUE(PlayerPrefs::SaveIfChanged().ok());
    EXPECT_FALSE(fs::exists(file));

    PlayerPrefs::SetInt("TotalCoins", 100);
    EXPECT_TRUE(PlayerPrefs::Changed());
    EXPECT_TRUE(PlayerPrefs::SaveIfChanged().ok());
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(PlayerPrefs::Changed());

    // Writing the value it already holds (a component doing so every frame) is no change.
    fs::remove(file);
    // With the file just removed, a write would show by making it reappear. Setting an equal value
    // and deleting an absent key must both leave the store unchanged.
    PlayerPrefs::SetInt("TotalCoins", 100);
    PlayerPrefs::DeleteKey("absent");
    EXPECT_TRUE(PlayerPrefs::SaveIfChanged().ok());
    EXPECT_FALSE(fs::exists(file));

    PlayerPrefs::SetInt("TotalCoins", 200);
    EXPECT_TRUE(PlayerPrefs::SaveIfChanged().ok());
    PlayerPrefs::Close();
    PlayerPrefs::Open(file);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 200);
}

TEST_F(PlayerPrefsTest, ACrashBetweenWriteAndRenameKeepsThePreviousContent) {
    struct Case {
        const char* what;
        bool previousFile;
        bool synced;  // unsynced (a throwaway data folder) still replaces the file whole or not at all
    };
    for (const Case c : {Case{"over an earlier save", true, true}, Case{"first save ever", false, true},
                         Case{"over an earlier save, not flushed to the disk", true, false}}) {
        SCOPED_TRACE(c.what);
        SetSyncSaves(c.synced);
        fs::remove(file);
        PlayerPrefs::Close();
        PlayerPrefs::Open(file);
        if (c.previousFile) {
            PlayerPrefs::SetInt("TotalCoins", 100);
            PlayerPrefs::SetString("Sound", "On");
            ASSERT_TRUE(PlayerPrefs::Save().ok());
        }
        const std::string previous = c.previousFile ? ReadBytes(file) : "";

        // The child works on its own copy of the store's memory, so its new values and its hook
        // never reach the parent; the two share only the files on disk.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PlayerPrefs::SetInt("TotalCoins", 999999);
            PlayerPrefs::SetString("Sound", "Off");
            // _exit skips destructors and exit handlers, so the child ends as abruptly as a crash
            // and does not tear down the fixture the parent still uses. Code 42 tells this exit
            // from the fallback below.
            PlayerPrefs::SetBeforeRenameHookForTests([] { ::_exit(42); });
            (void)PlayerPrefs::Save();
            ::_exit(1);  // the hook did not run
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 42) << "the child must die between write and rename";

        EXPECT_TRUE(fs::exists(file + ".tmp")) << "the new content was written before the crash";
        EXPECT_EQ(fs::exists(file), c.previousFile);
        if (c.previousFile) {
            EXPECT_EQ(ReadBytes(file), previous);
        }

        PlayerPrefs::Close();
        PlayerPrefs::Open(file);
        EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), c.previousFile ? 100 : 0);
        EXPECT_EQ(PlayerPrefs::GetString("Sound"), c.previousFile ? "On" : "");
        // Opening the store clears away the half-finished save, and the checks that follow require
        // that it is not reported as an error or set aside as a corrupt file.
        EXPECT_FALSE(fs::exists(file + ".tmp"));
        EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos);
        }
    }
}

TEST_F(PlayerPrefsTest, AnUnreadableFileIsSetAsideAndTheGameStartsEmpty) {
    PlayerPrefs::Open(file);
    PlayerPrefs::SetInt("TotalCoins", 100);
    PlayerPrefs::SetString("DailyCash", "2024-03-07 14:07:09");
    ASSERT_TRUE(PlayerPrefs::Save().ok());
    const std::string good = ReadBytes(file);
    PlayerPrefs::Close();

    std::string flipped = good;
    // One changed bit anywhere is enough to alter a CRC-32, so the middle byte stands for any
    // position.
    flipped[flipped.size() / 2] ^= 0x01;
    std::string wrongVersion = good;
    // Byte 4 is the low byte of the version, right after the four-byte tag. The checksum no longer
    // fits either, yet the version is the reason expected, so it must be checked before the
    // checksum.
    wrongVersion[4] = 2;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    // The files from WithCrc carry a correct checksum, so only the checks on the entries can
    // refuse them. An entry is a type byte, a key length, the key and a value. The key length
    // 0xFFFFFFF0 starts its key at offset 17, where a 32-bit sum of the two would wrap round to 1
    // and seem to lie inside the file.
    const Case cases[] = {
        {"empty", "", "too short"},
        {"truncated by one byte", good.substr(0, good.size() - 1), "checksum"},
        {"truncated to half", good.substr(0, good.size() / 2), "checksum"},
        {"one bit flipped", flipped, "checksum"},
        {"other program's text", "TotalCoins=100\nSound=On\n", "not a preferences file"},
        {"newer format", wrongVersion, "unsupported version 2"},
        {"length past the end", WithCrc("HRPF" + U32(1) + U32(1) + "\x03" + U32(0xFFFFFFF0u) + "k"),
         "key runs past the end"},
        {"unknown type", WithCrc("HRPF" + U32(1) + U32(1) + "\x09" + U32(1) + "k" + U32(0)),
         "unknown type 9"},
        {"more entries claimed than held", WithCrc("HRPF" + U32(1) + U32(1000000000)), "runs past the end"},
        {"bytes after the entries", WithCrc("HRPF" + U32(1) + U32(0) + "junk"), "bytes after the last entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the folder so that every case is set aside under number 1 again.
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
        WriteBytes(file, c.bytes);
        Log::Clear();
        PlayerPrefs::Open(file);
        EXPECT_TRUE(PlayerPrefs::All().empty());
        EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
        EXPECT_TRUE(Log::Contains(c.reason)) << "the error line says why";
        EXPECT_TRUE(Log::Contains(file + ".corrupt-1"));
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(ReadBytes(file + ".corrupt-1"), c.bytes) << "the evidence is kept as it was";

        // The next save starts a fresh file and leaves the evidence alone.
        PlayerPrefs::SetInt("TotalCoins", 5);
        ASSERT_TRUE(PlayerPrefs::Save().ok());
        EXPECT_EQ(ReadBytes(file + ".corrupt-1"), c.bytes);
        PlayerPrefs::Close();
    }
}

// A file that is there but out of reach is not damaged: it stays as it is, and nothing is saved over it.
TEST_F(PlayerPrefsTest, AFileOutOfReachIsLeftInPlaceAndNeverSavedOver) {
    // The actions capture the fixture to reach its path, so they need std::function where a plain
    // function pointer would do for lambdas without captures.
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"a FIFO (would block start-up)", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
         "not a regular file"},
        {"a folder", [&] { fs::create_directory(file); }, "not a regular file"},
        {"a link to itself", [&] { fs::create_symlink(file, file); }, "cannot open"},
    };
    // Root would open the file despite its permissions, and the expected error would never come.
    if (::geteuid() != 0)  // root reads any file
        cases.push_back({"no read permission",
                         [&] {
                             WriteBytes(file, "progress");
                             fs::permissions(file, fs::perms::none);
                         },
                         "Permission denied"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        c.make();
        // Looks at the entry itself; following the link that points to itself could only fail.
        const auto before = fs::symlink_status(file).type();
        Log::Clear();
        PlayerPrefs::Open(file);
        EXPECT_TRUE(PlayerPrefs::All().empty());
        EXPECT_EQ(Log::Count(LogLevel::Error), 1u);
        EXPECT_TRUE(Log::Contains(c.reason));
        EXPECT_TRUE(Log::Contains("left in place"));
        // A changed value gives the save something to write. Its result is ignored because what
        // counts is the folder afterwards: the same entry, and no temporary or renamed file next
        // to it.
        PlayerPrefs::SetInt("TotalCoins", 5);
        (void)PlayerPrefs::Save();
        EXPECT_EQ(fs::symlink_status(file).type(), before) << "the file is still what it was";
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path(), fs::path(file)) << "nothing set aside or written beside it";
        PlayerPrefs::Close();
    }
}

TEST_F(PlayerPrefsTest, ASecondCorruptFileNeverReplacesTheFirst) {
    WriteBytes(file, "first bad file");
    PlayerPrefs::Open(file);
    // The first Open moved the bad file away, so the path is free for a second one. With numbers 1
    // and 2 taken by then, the next free one is 3, and a file the store did not make is respected
    // too.
    WriteBytes(file, "second bad file");
    WriteBytes(file + ".corrupt-2", "someone else's");
    PlayerPrefs::Open(file);
    EXPECT_EQ(ReadBytes(file + ".corrupt-1"), "first bad file");
    EXPECT_EQ(ReadBytes(file + ".corrupt-2"), "someone else's");
    EXPECT_EQ(ReadBytes(file + ".corrupt-3"), "second bad file");
    EXPECT_EQ(Log::Count(LogLevel::Error), 2u);
}

TEST_F(PlayerPrefsTest, AFailedSaveKeepsTheValuesAndIsLoggedOnce) {
    // The folder is missing, so nothing can be written there until it is created further down.
    PlayerPrefs::Open(dir / "no such folder/prefs.dat");
    PlayerPrefs::SetInt("TotalCoins", 100);
    const Result<void> r = PlayerPrefs::Save();
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("no such folder/prefs.dat"), std::string::npos) << r.error();
    for (int frame = 0; frame < 5; ++frame) {
        // A new value each time, 101 up to 105, so every round tries to save again. With the save
        // above that makes six failures, but a single error line.
        PlayerPrefs::SetInt("TotalCoins", 100 + frame + 1);
        EXPECT_FALSE(PlayerPrefs::SaveIfChanged().ok());
    }
    EXPECT_EQ(Log::Count(LogLevel::Error), 1u) << "a failing disk must not flood the log every frame";
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 105);
    // A failed save must leave the store marked as changed; otherwise the retry below, which sets
    // nothing new, would write nothing and the 105 would be lost.
    EXPECT_TRUE(PlayerPrefs::Changed());

    fs::create_directory(dir / "no such folder");
    EXPECT_TRUE(PlayerPrefs::SaveIfChanged().ok());
    PlayerPrefs::Close();
    PlayerPrefs::Open(dir / "no such folder/prefs.dat");
    EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), 105);
}

TEST_F(PlayerPrefsTest, WithoutAFileTheStoreLivesInMemory) {
    // No Open comes first, so there is no path: Save has nowhere to write, reports success and
    // leaves the values readable.
    PlayerPrefs::SetInt("a", 1);
    EXPECT_TRUE(PlayerPrefs::Save().ok());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
}

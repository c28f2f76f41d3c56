#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "GameDataSamples.h"
#include "engine/Log.h"
#include "services/GameConstants_Velmora.h"
#include "services/GameDataFile.h"
#include "services/GameDataHandler.h"
#include "services/GameDataWriter.h"
#include "services/RegisterServices.h"
#include "tests/support/TestWorld.h"

using namespace services;
namespace fs = std::filesystem;

namespace {

class GameDataHandlerTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hr_gamedata_" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
        GameConstants_Velmora::SetPersistentDataPath(dir_.string());
        path_ = GameConstants_Velmora::LocalGameDataPath;
        RegisterServices(tw_.registry());
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The handler on an object of its own, created (Awake) but not started.
    GameDataHandler& Create() { return tw_.Spawn("SDKs").AddComponent<GameDataHandler>(); }
    // Created and started: the engine's first frame runs the first load.
    GameDataHandler& Started() {
        GameDataHandler& h = Create();
        tw_.Step();
        return h;
    }

    void WriteFile(const std::vector<std::uint8_t>& bytes) {
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    std::vector<std::uint8_t> FileBytes() const { return samples::ReadBytes(path_); }

    engine::testing::TestWorld tw_;
    fs::path dir_;
    std::string path_;
};

}  // namespace

TEST_F(GameDataHandlerTest, ThePathIsTheDataFolderAndGameDataDat) {
    EXPECT_EQ(path_, (dir_ / "GameData.dat").string());
}

TEST_F(GameDataHandlerTest, FirstRunCreatesAFreshRecordAndTheFile) {
    GameDataHandler& handler = Create();
    EXPECT_EQ(GameDataHandler::Instance, &handler);
    EXPECT_EQ(handler.GameData, nullptr);
    EXPECT_FALSE(fs::exists(path_));
    tw_.Step();
    ASSERT_NE(handler.GameData, nullptr);
    EXPECT_FALSE(handler.GameData->isRated);
    EXPECT_FALSE(handler.GameData->miniMoregames.has_value());
    EXPECT_EQ(handler.GameData->miniMoregamesVersion, 0);
    EXPECT_TRUE(handler.GameData->mMissionsData.empty());
    EXPECT_EQ(FileBytes(), EncodeGameData(GameData{}));
    EXPECT_FALSE(fs::exists(path_ + ".bad"));
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(GameDataHandlerTest, InstanceIsClearedWhenTheHandlerGoes) {
    GameDataHandler& handler = Started();
    tw_.world().DestroyImmediate(&handler.gameObject());
    EXPECT_EQ(GameDataHandler::Instance, nullptr);
}

TEST_F(GameDataHandlerTest, APauseWritesAndARestartReadsItBack) {
    {
        GameDataHandler& handler = Started();
        handler.GameData->isRated = true;
        handler.GameData->miniMoregames = std::vector<std::string>{"com.hero.one"};
        handler.GameData->miniMoregamesVersion = 4;
        tw_.world().ApplicationPause(false);  // coming back writes nothing
        EXPECT_EQ(FileBytes(), EncodeGameData(GameData{}));
        tw_.world().ApplicationPause(true);
        tw_.world().DestroyImmediate(&handler.gameObject());
    }
    GameDataHandler& restarted = Started();
    EXPECT_TRUE(restarted.GameData->isRated);
    EXPECT_EQ(restarted.GameData->miniMoregames, std::vector<std::string>{"com.hero.one"});
    EXPECT_EQ(restarted.GameData->miniMoregamesVersion, 4);
}

TEST_F(GameDataHandlerTest, ALoadDropsUnsavedChangesAndEveryLoadWrites) {
    WriteFile(samples::ReadBytes(samples::Fixture("GameData_full_mono.dat")));
    GameDataHandler& handler = Started();
    EXPECT_EQ(handler.GameData->mSpinClaimedCount, -4007);
    handler.GameData->mSpinClaimedCount = 1;
    handler.NoInternetLoadGameData();
    EXPECT_EQ(handler.GameData->mSpinClaimedCount, -4007);
    const auto first = FileBytes();
    handler.NoInternetLoadGameData();
    EXPECT_EQ(FileBytes(), first);  // two loads in a row leave the same bytes
    // The record passes through its JSON form, where texts are always present, so the runtime's file comes
    // back with the same values.
    auto back = DecodeGameData(first);
    ASSERT_TRUE(back.ok());
    EXPECT_TRUE(*back == samples::MakeRecord(false));
}

// Each write waits for the disk; a save of what the file already holds is skipped (the file keeps its
// time stamp), a changed record replaces it.
TEST_F(GameDataHandlerTest, ASaveOfWhatTheFileHoldsLeavesItAlone) {
    GameDataHandler& handler = Started();
    handler.NoInternetLoadGameData();  // the record as a load leaves it
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24);
    fs::last_write_time(path_, old);
    handler.NoInternetLoadGameData();
    tw_.world().ApplicationPause(true);
    EXPECT_EQ(fs::last_write_time(path_), old);
    handler.GameData->isRated = true;
    tw_.world().ApplicationPause(true);
    EXPECT_NE(fs::last_write_time(path_), old);
    EXPECT_TRUE(DecodeGameData(FileBytes())->isRated);
}

TEST_F(GameDataHandlerTest, SetLocalDataBeforeTheFirstLoadWritesNothing) {
    GameDataHandler& handler = Create();
    GameData record;
    handler.SetLocalData(path_, &record);
    tw_.world().ApplicationPause(true);
    EXPECT_FALSE(fs::exists(path_));
}

TEST_F(GameDataHandlerTest, GetLocalGameDataGivesTheJsonFormOrEmptyText) {
    GameDataHandler& handler = Create();
    EXPECT_EQ(handler.getLocalGameData(path_), "");
    WriteFile({1, 2, 3});
    EXPECT_EQ(handler.getLocalGameData(path_), "");
    WriteFile(EncodeGameData(GameData{}));
    const std::string text = handler.getLocalGameData(path_);
    EXPECT_EQ(text.substr(0, 80),
              R"({"isRated":false,"mFreeSpinClaimed":false,"isLuckyWheelSpin":false,"mSpinClaimed)");
    EXPECT_NE(text.find(R"("mNameProfile":"","mMissionsData":[],)"), std::string::npos);
    EXPECT_NE(text.find(R"("miniMoregames":[],"miniMoregamesVersion":0})"), std::string::npos);
}

// A damaged file ends in a fresh record, and the damaged bytes are kept once beside it.
TEST_F(GameDataHandlerTest, ADamagedFileIsKeptAsideAndReplacedByAFreshRecord) {
    const auto good = EncodeGameData(samples::MakeRecord(true));
    auto pastTheEnd = good;
    pastTheEnd[22] = 0xFF;  // the library name's length
    pastTheEnd[23] = 0x7F;
    auto wrongRoot = good;
    wrongRoot[std::search(wrongRoot.begin(), wrongRoot.end(), "GameData", "GameData" + 8) -
              wrongRoot.begin()] = 'N';
    auto trailing = good;
    trailing.push_back(0);
    // The first list's _items made to point back at the list itself.
    auto cycle = EncodeGameData(GameData{});
    {
        nrbf::Graph g;
        nrbf::ReadError e;
        ASSERT_TRUE(nrbf::Read(cycle, g, e));
        const std::uint8_t ref[] = {9, 21, 0, 0, 0};  // MemberReference to the shared empty array, id 21
        auto at = std::search(cycle.begin(), cycle.end(), ref, ref + 5);
        ASSERT_NE(at, cycle.end());
        at[1] = 3;  // id 3: the list that holds this member
    }
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases = {{"empty", {}},
                               {"half", {good.begin(), good.begin() + good.size() / 2}},
                               {"no message end", {good.begin(), good.end() - 1}},
                               {"length past the end", pastTheEnd},
                               {"wrong root class", wrongRoot},
                               {"trailing garbage", trailing},
                               {"cycle", cycle},
                               {"not this format", {'{', '}'}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(path_ + ".bad-1");
        WriteFile(c.bytes);
        const auto warnings = engine::Log::CountContaining("kept aside as GameData.dat.bad-1");
        GameDataHandler& handler = Started();
        ASSERT_NE(handler.GameData, nullptr);
        EXPECT_TRUE(*handler.GameData == GameData{});
        EXPECT_EQ(FileBytes(), EncodeGameData(GameData{}));
        EXPECT_EQ(samples::ReadBytes(path_ + ".bad-1"), c.bytes);
        EXPECT_EQ(engine::Log::CountContaining("kept aside as GameData.dat.bad-1"), warnings + 1);
        handler.NoInternetLoadGameData();  // the fresh file reads: nothing more is kept aside
        EXPECT_EQ(engine::Log::CountContaining("kept aside as GameData.dat.bad-1"), warnings + 1);
    }
}

// Each damaged file is kept, newest first, up to five; a sixth pushes out the oldest.
TEST_F(GameDataHandlerTest, DamagedFilesAreKeptAsNumberedCopiesUpToFive) {
    for (int n = 1; n <= 7; ++n) {
        WriteFile({'d', 'a', 'm', 'a', 'g', 'e', static_cast<std::uint8_t>('0' + n)});
        Create().NoInternetLoadGameData();
    }
    for (int k = 1; k <= GameDataHandler::kKeptDamagedCopies; ++k) {
        const auto kept = samples::ReadBytes(path_ + ".bad-" + std::to_string(k));
        ASSERT_EQ(kept.size(), 7u) << k;
        EXPECT_EQ(kept.back(), '0' + 8 - k) << "copy " << k;
    }
    EXPECT_FALSE(fs::exists(path_ + ".bad-6"));
    EXPECT_EQ(FileBytes(), EncodeGameData(GameData{}));
}

// A file that is there but cannot be opened holds the player's progress out of reach, not damaged:
// it stays where it is, and the fresh record of this run is never saved over it.
TEST_F(GameDataHandlerTest, AFileOutOfReachIsLeftInPlaceAndNotSavedOver) {
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path_.c_str(), 0600), 0); }, "is not a regular file"},
        {"a folder", [&] { fs::create_directory(path_); }, "is not a regular file"},
        {"a link to itself", [&] { fs::create_symlink(path_, path_); }, "cannot be reached"},
    };
    if (::geteuid() != 0)  // root reads any file
        cases.push_back({"no read permission",
                         [&] {
                             WriteFile(EncodeGameData(samples::MakeRecord(true)));
                             fs::permissions(path_, fs::perms::none);
                         },
                         "cannot be opened"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
        c.make();
        const auto before = fs::symlink_status(path_).type();
        GameDataHandler& handler = Started();
        ASSERT_NE(handler.GameData, nullptr);
        EXPECT_TRUE(*handler.GameData == GameData{});
        EXPECT_TRUE(engine::Log::Contains(c.reason));
        EXPECT_TRUE(engine::Log::Contains("left in place"));
        tw_.world().ApplicationPause(true);  // the write on going to the background
        handler.CheckInItSave();
        EXPECT_EQ(fs::symlink_status(path_).type(), before);
        for (const auto& entry : fs::directory_iterator(dir_))
            EXPECT_EQ(entry.path(), fs::path(path_)) << "nothing set aside or written beside it";
    }
}

TEST_F(GameDataHandlerTest, AFailedWriteLeavesThePreviousFile) {
    GameDataHandler& handler = Started();
    const auto before = FileBytes();
    handler.GameData->isRated = true;
    fs::create_directory(path_ + ".tmp");  // the temporary file cannot be created
    tw_.world().ApplicationPause(true);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(engine::Log::Contains("GameData.dat was not written"));
    EXPECT_TRUE(handler.GameData->isRated);
}

namespace {

// The game's way of saving: the disk writes run on the writer's thread.
class GameDataBackgroundWriteTest : public GameDataHandlerTest {
protected:
    void SetUp() override {
        GameDataHandlerTest::SetUp();
        GameDataHandler::writeInBackground = true;
    }
    void TearDown() override {
        GameDataWriter::Instance().Flush();
        GameDataHandler::writeInBackground = false;
        GameDataHandlerTest::TearDown();
    }
};

}  // namespace

// A first start saves the fresh record and then the loaded one in the same frame; a load right after a
// save must see the saved record although the disk may still hold the older one.
TEST_F(GameDataBackgroundWriteTest, ALoadRightAfterASaveReadsTheSavedRecordAndTheDiskEndsWithTheLast) {
    GameDataHandler& handler = Started();
    handler.GameData->mSpinClaimedCount = 7;
    handler.CheckInItSave();
    handler.GameData->mSpinClaimedCount = 8;
    handler.CheckInItSave();
    handler.NoInternetLoadGameData();
    EXPECT_EQ(handler.GameData->mSpinClaimedCount, 8);
    handler.FlushWrites();
    auto onDisk = DecodeGameData(FileBytes());
    ASSERT_TRUE(onDisk.ok());
    EXPECT_EQ(onDisk->mSpinClaimedCount, 8);
    EXPECT_FALSE(fs::exists(path_ + ".tmp"));
}

TEST_F(GameDataBackgroundWriteTest, APauseIsOnTheDiskWhenItReturns) {
    GameDataHandler& handler = Started();
    handler.GameData->isRated = true;
    tw_.world().ApplicationPause(true);
    auto onDisk = DecodeGameData(FileBytes());
    ASSERT_TRUE(onDisk.ok());
    EXPECT_TRUE(onDisk->isRated);
}

TEST_F(GameDataBackgroundWriteTest, AFailedWriteIsLoggedAndLeavesThePreviousFile) {
    GameDataHandler& handler = Started();
    handler.FlushWrites();
    const auto before = FileBytes();
    handler.GameData->isRated = true;
    fs::create_directory(path_ + ".tmp");
    tw_.world().ApplicationPause(true);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_TRUE(engine::Log::Contains("GameData.dat was not written"));
}

// The program's end: a writer that goes writes everything still waiting, the newest bytes of each file.
TEST_F(GameDataBackgroundWriteTest, AWriterThatEndsWritesWhatIsWaiting) {
    const std::string other = (dir_ / "Other.dat").string();
    {
        GameDataWriter writer;
        writer.Submit(path_, {1, 2, 3});
        writer.Submit(other, {9});
        writer.Submit(path_, {4, 5});
    }
    EXPECT_EQ(FileBytes(), (std::vector<std::uint8_t>{4, 5}));
    EXPECT_EQ(samples::ReadBytes(other), std::vector<std::uint8_t>{9});
}

// The start-up promotion picture and the more-games set: the daily refresh rule, the start-up ad
// choice in the start-up scene, and the downloads against the real content server.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "SdkFixture.h"
#include "engine/DeviceClock.h"
#include "engine/PlayerPrefs.h"
#include "engine/json/Record.h"
#include "engine/media/Texture.h"
#include "engine/ui/Image.h"
#include "engine/web/WebSettings.h"
#include "engine/web/WebSystem.h"
#include "sdk/DownloadMiniGamesTask.h"
#include "sdk/GifAdLoadingHandler.h"
#include "sdk/InHouseAdFiles.h"
#include "sdk/MenuAdHandler_Velmora.h"
#include "sdk/VelmoraAdHandler_Velmora.h"
#include "tests/support/ContentServerProcess.h"

using namespace sdk_test;
using engine::DateTime;
using engine::PlayerPrefs;
using sdk::ADS;

namespace {

// These two keys are passed to the refresh rule for the picture, and a finished picture download
// is checked to have written both. The video loader has its own pair, so a fresh picture never
// makes the video look fresh.
constexpr const char* kPkgKey = "previous_pkg";
constexpr const char* kDateKey = "last_download_time";
constexpr const char* kPromoted = "com.example.racer";

// The default hour of 10 keeps a moment well away from midnight; cases about the day's edge pass 0
// or 23 themselves. An impossible date has no value to take, so only real calendar days may be
// given.
DateTime Day(int y, int m, int d, int h = 10) {
    return DateTime::FromParts(y, m, d, h).value();
}

// Binary mode keeps every byte as it is on disk, which the picture and video comparisons depend
// on. A file that cannot be opened gives an empty string, not an error.
std::string ReadBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads from the same folder the content server is started with, so a downloaded file can be
// compared byte for byte with what the server had to send.
std::string Served(const std::string& path) {
    return ReadBytes(std::filesystem::path(hr_test::ContentServerProcess::DefaultFolder()) / path);
}

// A test world ends without destroying its components one by one, so the singletons this file's
// worlds create are cleared after each of them.
struct ClearsSingletons {
    // The scene structs below declare this member first. Members are destroyed in reverse order,
    // so this runs last, once the rig and its world are gone, and the next test starts with no
    // pointer into an old world.
    ~ClearsSingletons() {
        sdk::PluginManager::Instance = nullptr;
        sdk::ServerDataHandler::Instance = nullptr;
        sdk::InternetHandler::Instance = nullptr;
        services::GameDataHandler::Instance = nullptr;
        sdk::VelmoraAdHandler_Velmora::Instance = nullptr;
        sdk::GifAdLoadingHandler::Instance = nullptr;
        sdk::MenuAdHandler_Velmora::Instance = nullptr;
    }
};

// ---- the refresh rule ------------------------------------------------------------------------------

struct RefreshCase {
    const char* name;
    const char* storedPkg;   // null: no key
    const char* storedDate;  // null: no key
    DateTime today;
    bool due;
};

// GoogleTest finds this overload by the type of its argument and prints the case's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const RefreshCase& c, std::ostream* os) {
    *os << c.name;
}

class RefreshRule : public testing::TestWithParam<RefreshCase> {};

TEST_P(RefreshRule, DecidesWhetherTheFileIsFetchedAgain) {
    StartupRig rig;
    // Preferences outlive a single case, so they are emptied first; a null field in the case then
    // really means that the key is absent, which is different from a key holding an empty text.
    PlayerPrefs::DeleteAll();
    const RefreshCase& c = GetParam();
    if (c.storedPkg) PlayerPrefs::SetString(kPkgKey, c.storedPkg);
    if (c.storedDate) PlayerPrefs::SetString(kDateKey, c.storedDate);
    EXPECT_EQ(sdk::inhouse::IsRefreshDue(kPkgKey, kDateKey, kPromoted, c.today), c.due);
}

// The rule compares calendar days, not elapsed hours. Against a stored 03/07/2024, 23:00 on the
// same day is not due, while 00:00 on 03/08 is. Doubt leads to a fetch: a missing, unreadable or
// future date is due, and so is the unpadded "3/7/2024". Two written forms are understood, the
// month-first one and the one starting with the year. A changed package is due even on the same
// day.
INSTANTIATE_TEST_SUITE_P(
    InHouse, RefreshRule,
    testing::Values(
        RefreshCase{"FirstRun", nullptr, nullptr, Day(2024, 3, 7), true},
        RefreshCase{"SameDay", kPromoted, "03/07/2024 00:00:00", Day(2024, 3, 7, 23), false},
        RefreshCase{"NextDay", kPromoted, "03/07/2024 00:00:00", Day(2024, 3, 8, 0), true},
        RefreshCase{"PackageChangedSameDay", "com.example.other", "03/07/2024 00:00:00", Day(2024, 3, 7),
                    true},
        RefreshCase{"NoDateKey", kPromoted, nullptr, Day(2024, 3, 7), true},
        RefreshCase{"UnparsableDate", kPromoted, "yesterday", Day(2024, 3, 7), true},
        RefreshCase{"SlashButNotTheForm", kPromoted, "3/7/2024", Day(2024, 3, 7), true},
        RefreshCase{"FutureDate", kPromoted, "03/09/2024 00:00:00", Day(2024, 3, 7), true},
        RefreshCase{"StoredTextFormSameDay", kPromoted, "2024-03-07 14:07:09", Day(2024, 3, 7, 20), false},
        RefreshCase{"StoredTextFormDayBefore", kPromoted, "2024-03-06 23:59:59", Day(2024, 3, 7, 0), true}),
    [](const testing::TestParamInfo<RefreshCase>& i) { return std::string(i.param.name); });

TEST(InHouseDates, StoredFormIsMidnightWithHourZeroAndADstDayIsAWholeDay) {
    // The hour of 15 is dropped, so each download on one day stores the same text and the later
    // comparison depends on the date alone.
    EXPECT_EQ(sdk::inhouse::DateText(Day(2024, 3, 7, 15)), "03/07/2024 00:00:00");
    // 31 March 2024 has 23 hours in central Europe: the next midnight is one calendar day on.
    const DateTime before =
        DateTime::FromParts(2024, 3, 31, 0, 0, 0, 0, engine::DateTimeKind::Local, 60).value();
    // With 60 and 120 as the offsets, the two midnights lie only 23 hours apart. Dividing elapsed
    // time by 24 hours would give 0 days here, so the count has to come from the calendar dates.
    const DateTime after =
        DateTime::FromParts(2024, 4, 1, 0, 0, 0, 0, engine::DateTimeKind::Local, 120).value();
    EXPECT_EQ(sdk::inhouse::CalendarDaysBetween(before, after), 1);
    // The same 23 hours, now counted from midnight on 1 April, end at 23:00 on that day and give
    // 0. Together with the check above, this shows that equal spans count differently depending on
    // whether they cross a midnight.
    EXPECT_EQ(sdk::inhouse::CalendarDaysBetween(after, after.AddSeconds(23 * 3600.0)), 0);
}

TEST(InHouseLinks, MoreGamesAddressesComeFromThePackagesLastPart) {
    using L = sdk::VelmoraAdHandler_Velmora;
    // Only the text after the last dot is used: "com.example.racer" gives "racer", to which
    // "_L.jpg" is added for the picture and "_I.png" for the icon.
    EXPECT_EQ(
        L::MoreGamesLinks("http://h/more/", "com.example.racer", false),
        std::make_pair(std::string("http://h/more/racer_L.jpg"), std::string("http://h/more/racer_I.png")));
    EXPECT_EQ(L::MoreGamesLinks("http://h/more/", "com.example.racer", true).first,
              "http://h/more/racer.jpg");
    EXPECT_TRUE(sdk::inhouse::IsWebAddress("https://h/a.jpg"));
    // The list covers other schemes, a bare path, a scheme with no host behind it and an empty
    // text. An address needs both http or https and something after the slashes.
    for (const char* bad : {"file:///etc/passwd", "ftp://h/a.jpg", "/promo/a.jpg", "http://", ""})
        EXPECT_FALSE(sdk::inhouse::IsWebAddress(bad)) << bad;
}

// ---- the start-up scene ----------------------------------------------------------------------------

enum class Cached { None, Picture, Garbage };

// The start-up scene as the game has it: the facade, and the start-up ad handler (inactive) with its
// panel. The start-up runs offline against the network check, but the device reports reachability,
// so the start-up ad is chosen and no download starts.
struct StartScene {
    ClearsSingletons clears;
    StartupRig rig;
    engine::GameObject* handlerObject = nullptr;
    sdk::MenuAdHandler_Velmora* handler = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Image* picture = nullptr;

    // This returns void because the ASSERT macros inside need it; a failed one leaves Build but
    // not the calling test. The cached file, the reachability and the scene objects are all in
    // place before the facade is made, as the start-up that chooses the ad belongs to the facade.
    // Anything else the choice depends on, such as the installed apps, must be set before Build is
    // called.
    void Build(std::vector<ADS> menuAds, Cached cached, std::vector<std::string> excluded = {}) {
        PlayerPrefs::DeleteAll();
        if (cached == Cached::Picture)
            WriteText(rig.dir_ / "data/velmora_ad.jpg", Served("promo/ad_landscape.jpg"));
        if (cached == Cached::Garbage)
            WriteText(rig.dir_ / "data/velmora_ad.jpg", "<html>not a picture</html>");
        engine::Application::SetInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        ASSERT_TRUE(rig.scenes_->LoadSceneNow("BaseScene").ok());

        handlerObject = &rig.tw_.Spawn("MenuAdHandler");
        handlerObject->SetActive(false);
        panel = &rig.tw_.Spawn("MenuAd");
        panel->SetActive(false);
        auto& pic = rig.tw_.Spawn("Picture", &panel->transform());
        picture = &pic.AddComponent<engine::Image>();
        handler = &handlerObject->AddComponent<sdk::MenuAdHandler_Velmora>();
        handler->MenuAd = panel;
        handler->menuAd = &pic;
        // This flag is static and keeps its value from one case to the next. Without the reset,
        // the later check that it became true could pass on what an earlier case left behind.
        sdk::MenuAdHandler_Velmora::isAdLoaded = false;

        // The lambda edits the configuration while the facade is being put together, so the
        // start-up already sees the promoted package, the exclusions and the ad list of this case.
        rig.MakeFacade([&](StartupRig::Facade& f) {
            f.config->CommonData.MenuAd.VelmoraAd.PackageName = kPromoted;
            f.config->CommonData.MenuAd.excludeMenuAds = excluded;
            f.config->BaseData.MenuAds = menuAds;  // an offline start keeps the scene's record
        });
    }
};

struct ChoiceCase {
    const char* name;
    std::vector<ADS> menuAds;
    Cached cached;
    bool installed;
    bool excluded;
    bool showsPicture;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class StartUpAd : public testing::TestWithParam<ChoiceCase> {};

// Both outcomes have to end in the menu with exactly one load. They differ in when: a shown
// picture holds the start-up scene until it is closed, while a skipped one lets the start-up go
// straight on.
TEST_P(StartUpAd, ShowsThePictureOrGoesOnToTheMenu) {
    const ChoiceCase& c = GetParam();
    StartScene s;
    if (c.installed) s.rig.store_->SetInstalledApps({kPromoted});
    s.Build(c.menuAds, c.cached,
            c.excluded ? std::vector<std::string>{"com.herorider.game"} : std::vector<std::string>{});
    if (c.showsPicture) {
        ASSERT_TRUE(s.rig.StepUntil([&] { return s.panel->activeSelf(); }, 5));
        // Thirty further frames give a wrongly timed hand-off the chance to leave the scene before
        // the name is checked.
        s.rig.tw_.Step(30);
        // The picture stays until the player closes it.
        EXPECT_EQ(s.rig.scenes_->ActiveSceneName(), "BaseScene");
        EXPECT_TRUE(sdk::MenuAdHandler_Velmora::isAdLoaded);
        ASSERT_TRUE(s.handler->menuAdTexture);
        // The size of 600 by 372 is that of the served landscape picture, so it shows that the
        // cached file was really decoded and not just found on disk.
        EXPECT_EQ(s.handler->menuAdTexture->width, 600);
        EXPECT_EQ(s.handler->menuAdTexture->height, 372);
        EXPECT_EQ(s.picture->sprite.uri, "sprite:velmora_ad");
        s.handler->Close();
        EXPECT_FALSE(s.panel->activeSelf());
    } else {
        EXPECT_FALSE(s.panel->activeSelf());
    }
    ASSERT_TRUE(s.rig.ReachedMenu(5));
    EXPECT_EQ(sdk::MenuAdHandler_Velmora::Instance, nullptr);  // the start-up scene is gone
    EXPECT_EQ(s.rig.menuLoads_, 1);
}

// Apart from the missing and the undecodable picture, each case has a good picture cached.
// Whatever keeps the panel hidden there is therefore the one condition the case names, and not a
// lack of something to show.
INSTANTIATE_TEST_SUITE_P(
    InHouse, StartUpAd,
    testing::Values(ChoiceCase{"PictureCached", {ADS::VELMORA}, Cached::Picture, false, false, true},
                    ChoiceCase{"PictureMissing", {ADS::VELMORA}, Cached::None, false, false, false},
                    ChoiceCase{"PictureUndecodable", {ADS::VELMORA}, Cached::Garbage, false, false, false},
                    ChoiceCase{"PromotedAppInstalled", {ADS::VELMORA}, Cached::Picture, true, false, false},
                    ChoiceCase{"ThisAppExcluded", {ADS::VELMORA}, Cached::Picture, false, true, false},
                    ChoiceCase{"NoAd", {ADS::NONE}, Cached::Picture, false, false, false},
                    ChoiceCase{"EmptyList", {}, Cached::Picture, false, false, false},
                    ChoiceCase{
                        "InterstitialInTheStartUpScene", {ADS::ADMOB}, Cached::Picture, false, false, false},
                    ChoiceCase{"OtherNetwork", {ADS::UNITY}, Cached::Picture, false, false, false}),
    [](const testing::TestParamInfo<ChoiceCase>& i) { return std::string(i.param.name); });

TEST(StartUpAdPanel, ATapOpensTheStorePageAndReturningToTheAppGoesOn) {
    StartScene s;
    s.Build({ADS::VELMORA}, Cached::Picture);
    ASSERT_TRUE(s.rig.StepUntil([&] { return s.panel->activeSelf(); }, 5));
    s.handler->OnAdClick();
    EXPECT_EQ(s.rig.store_->OpenedLinks(), std::vector<std::string>{"market://details?id=com.example.racer"});
    s.rig.tw_.Step(10);
    EXPECT_EQ(s.rig.scenes_->ActiveSceneName(), "BaseScene");  // the store is open; the game waits
    // The pause is what the device reports when the store comes to the front, and it changes
    // nothing yet. Only the resume that follows closes the panel and lets the start-up go on to
    // the menu.
    s.handler->OnApplicationPause(true);
    EXPECT_TRUE(s.panel->activeSelf());
    s.handler->OnApplicationPause(false);
    EXPECT_FALSE(s.panel->activeSelf());
    ASSERT_TRUE(s.rig.ReachedMenu(5));
    // Late hand-offs (a download finishing, an ad closing) never load the menu again.
    sdk::PluginManager::Instance->OnVelmoraAdLoaded();
    s.rig.tw_.Step(30);
    EXPECT_EQ(s.rig.menuLoads_, 1);
}

TEST(StartUpAdPanel, APromotedIdThatIsNoPackageNameOpensNothing) {
    StartScene s;
    s.Build({ADS::VELMORA}, Cached::Picture);
    ASSERT_TRUE(s.rig.StepUntil([&] { return s.panel->activeSelf(); }, 5));
    sdk::ServerDataHandler::Instance->CommonData.MenuAd.VelmoraAd.PackageName = "x&id=evil";
    s.handler->OnAdClick();
    EXPECT_TRUE(s.rig.store_->OpenedLinks().empty());
    EXPECT_EQ(engine::Log::CountContaining("is not a package name"), 1u);
}

// ---- downloads against the content server ----------------------------------------------------------

// An online start-up against the real content server: configuration, time, the picture and the
// more-games set all come from it.
struct OnlineStart {
    ClearsSingletons clears;
    // Declared before the rig and therefore destroyed after it: the world with its loaders goes
    // away first, while the server they talk to is still running.
    std::unique_ptr<hr_test::ContentServerProcess> server;
    StartupRig rig;
    StartupRig::Facade f;

    // Each fault has the form "path=kind", for example "/promo/ad_landscape.jpg=hang". The edit
    // runs after the default configuration is filled in, so it can replace any of it, and still
    // before the start-up uses it. The result is true once the menu is reached, which says nothing
    // about the downloads; callers wait for those with DownloadsEnd.
    bool Start(std::vector<std::string> faults, const std::function<void(sdk::CommonData&)>& edit = {}) {
        std::vector<std::string> args;
        for (auto& fault : faults) {
            args.push_back("--fault");
            args.push_back(fault);
        }
        PlayerPrefs::DeleteAll();
        std::string error;
        server = hr_test::ContentServerProcess::Start(args, hr_test::ContentServerProcess::DefaultFolder(),
                                                      &error);
        if (!server) {
            // The ASSERT macros cannot be used in a function that returns bool, so the failure is
            // recorded here and the false result stops the caller through its own ASSERT_TRUE.
            ADD_FAILURE() << error;
            return false;
        }
        // The address is known only once the server is running. It has to be set before the facade
        // is made, because the configured links carry "{server_url}" and are completed from this
        // setting.
        engine::Settings::Current().Set("server_url", server->Url(""));
        engine::Application::SetInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        services::GameConstants_Velmora::SetDateTimeUrl(server->Url("/time.php"));
        f = rig.MakeFacade([&](StartupRig::Facade& x) {
            x.object->AddComponent<sdk::VelmoraAdHandler_Velmora>();
            x.object->AddComponent<sdk::GifAdLoadingHandler>();
            x.plugin->BaseDataURL = server->Url("/BaseData.txt");
            x.internet->probeUrl = server->Url("/probe.txt");
            sdk::CommonData& c = x.config->CommonData;
            c.MenuAd.VelmoraAd = {"{server_url}/promo/ad_landscape.jpg", "{server_url}/promo/ad_portrait.jpg",
                                  kPromoted};
            // The final 1 is the version of the set. The loader stores it in the record together
            // with a complete set, and a record with another version makes it fetch the set again.
            c.MiniMoreGames = {
                true,
                "{server_url}/moregames/",
                {"com.herorider.citypatrol", "com.herorider.skystunts", "com.herorider.trainrush"},
                1};
            if (edit) edit(c);
        });
        return rig.ReachedMenu();
    }
    sdk::VelmoraAdHandler_Velmora* Loader() const { return sdk::VelmoraAdHandler_Velmora::Instance; }
    // The menu does not wait for the loaders, so a test has to wait here before it looks at files,
    // keys or the record.
    bool DownloadsEnd() {
        return rig.StepUntil([&] { return !Loader()->IsBusy(); });
    }
    std::filesystem::path Data(const std::string& name) const { return rig.dir_ / "data" / name; }
    const services::GameData& Record() const { return *services::GameDataHandler::Instance->GameData; }
};

TEST(InHouseDownload, AnOnlineStartFetchesThePictureAndTheMoreGamesSet) {
    OnlineStart o;
    // A fixed clock makes the stored date predictable: 15:00 on 7 March 2024 must be written as
    // "03/07/2024 00:00:00".
    engine::DeviceClock::Set(Day(2024, 3, 7, 15));
    ASSERT_TRUE(o.Start({}));
    ASSERT_TRUE(o.DownloadsEnd());
    EXPECT_EQ(ReadBytes(o.Data("velmora_ad.jpg")), Served("promo/ad_landscape.jpg"));
    EXPECT_EQ(PlayerPrefs::GetString(kPkgKey), kPromoted);
    EXPECT_EQ(PlayerPrefs::GetString(kDateKey), "03/07/2024 00:00:00");
    EXPECT_TRUE(o.Loader()->isIntialized);
    const char* keys[] = {"citypatrol", "skystunts", "trainrush"};
    // Files are named by position in the configured list and not by game: entry 0, citypatrol,
    // becomes AD0.jpg and AD0_I.png. Changing the order of the list changes which file holds which
    // game.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadBytes(o.Data("AD" + std::to_string(i) + ".jpg")),
                  Served(std::string("moregames/") + keys[i] + "_L.jpg"));
        EXPECT_EQ(ReadBytes(o.Data("AD" + std::to_string(i) + "_I.png")),
                  Served(std::string("moregames/") + keys[i] + "_I.png"));
    }
    ASSERT_TRUE(o.Record().miniMoregames);
    EXPECT_EQ(o.Record().miniMoregames->size(), 3u);
    EXPECT_EQ(o.Record().miniMoregamesVersion, 1);
    // Written at once: a fresh load of the file holds the set.
    services::GameDataHandler::Instance->GameData.reset();
    services::GameDataHandler::Instance->NoInternetLoadGameData();
    EXPECT_EQ(o.Record().miniMoregamesVersion, 1);
    EXPECT_EQ(o.rig.menuLoads_, 1);
    engine::DeviceClock::UseSystemClock();
}

struct FaultCase {
    const char* name;
    std::string fault;    // on the picture's path; empty: none
    std::size_t ceiling;  // picture ceiling setting; 0: the default
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

class PictureFault : public testing::TestWithParam<FaultCase> {};

// The old file is there but no key is, so the rule calls for a fetch, which then fails. Storing no
// key matters as much as keeping the file: with a key written, the next start on the same day
// would count the failed picture as fresh.
TEST_P(PictureFault, KeepsTheOldPictureStoresNoKeyAndStillReachesTheMenu) {
    const FaultCase& c = GetParam();
    OnlineStart o;
    WriteText(o.Data("velmora_ad.jpg"), "old picture");
    if (c.ceiling)
        engine::Settings::Current().Set("inhouse_picture_max_bytes", static_cast<double>(c.ceiling));
    std::vector<std::string> faults;
    if (!c.fault.empty()) faults.push_back("/promo/ad_landscape.jpg=" + c.fault);
    // A server that accepts and never answers is given up on after the stall time (1 s here).
    const engine::WebSettings saved = engine::WebSystem::Instance().Settings();
    engine::WebSettings quick = saved;
    quick.stallSeconds = 1;
    engine::WebSystem::Instance().Configure(quick);
    // The web settings belong to the whole process. A destructor puts them back even when one of
    // the ASSERT lines below leaves the test early.
    struct Restore {
        engine::WebSettings s;
        ~Restore() { engine::WebSystem::Instance().Configure(s); }
    } restore{saved};
    // With no more-games packages configured, the loader has only the picture to fetch, and its
    // end is the end of the failing download.
    ASSERT_TRUE(o.Start(faults, [](sdk::CommonData& d) { d.MiniMoreGames.miniGamesPkg.clear(); }));
    ASSERT_TRUE(o.DownloadsEnd());
    EXPECT_EQ(ReadBytes(o.Data("velmora_ad.jpg")), "old picture");
    EXPECT_FALSE(PlayerPrefs::HasKey(kPkgKey));
    EXPECT_FALSE(PlayerPrefs::HasKey(kDateKey));
    EXPECT_FALSE(o.Loader()->isIntialized);
    EXPECT_EQ(o.rig.menuLoads_, 1);
}

// The last case asks for no server fault. The server sends the picture properly, and the ceiling
// of 1000 bytes alone must make the loader give it up.
INSTANTIATE_TEST_SUITE_P(InHouse, PictureFault,
                         testing::Values(FaultCase{"Refused", "refuse", 0}, FaultCase{"Hangs", "hang", 0},
                                         FaultCase{"ServerError", "500", 0},
                                         FaultCase{"Truncated", "truncate", 0},
                                         FaultCase{"LargerThanTheCeiling", "", 1000}),
                         [](const testing::TestParamInfo<FaultCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(InHouseDownload, AnAddressThatIsNotHttpDownloadsNothing) {
    OnlineStart o;
    ASSERT_TRUE(o.Start({}, [](sdk::CommonData& d) {
        d.MenuAd.VelmoraAd.Landscape_Link = "file:///etc/passwd";
        // One good and one bad entry: the bad one is at position 1, so AD1.jpg must be absent, and
        // a single missing entry is enough to keep the whole set out of the record.
        d.MiniMoreGames.miniGamesPkg = {"com.herorider.citypatrol", "not a package"};
    }));
    ASSERT_TRUE(o.DownloadsEnd());
    EXPECT_FALSE(std::filesystem::exists(o.Data("velmora_ad.jpg")));
    EXPECT_FALSE(PlayerPrefs::HasKey(kPkgKey));
    EXPECT_EQ(engine::Log::CountContaining("picture address is not http(s)"), 1u);
    EXPECT_EQ(engine::Log::CountContaining("\"not a package\" is not a package name"), 1u);
    EXPECT_FALSE(std::filesystem::exists(o.Data("AD1.jpg")));
    EXPECT_FALSE(o.Record().miniMoregames);  // one entry missing: the set is not recorded
}

// Two passes that each lose a different entry: together they complete every entry once, but neither
// pass holds the whole set, so the record stays empty; and the older set is cleared before any of its
// files is replaced.
TEST(InHouseDownload, AHalfFailedPassNeverRecordsTheSet) {
    OnlineStart first;
    ASSERT_TRUE(first.Start({}));
    ASSERT_TRUE(first.DownloadsEnd());
    ASSERT_TRUE(first.Record().miniMoregames);

    // The first round loses the icon of trainrush, the second the picture of skystunts. Added up
    // over both rounds every file arrives, so a loader that counted across passes would wrongly
    // record the set.
    for (const char* fault : {"/moregames/trainrush_I.png=500", "/moregames/skystunts_L.jpg=refuse"}) {
        auto& record = *services::GameDataHandler::Instance->GameData;
        record.miniMoregamesVersion = 0;  // as if the server had moved to a newer set
        auto server = hr_test::ContentServerProcess::Start({"--fault", fault});
        ASSERT_TRUE(server);
        // From here on the links resolve to the new server with its fault, although the first
        // server is still running. The coroutine is started directly, without going through
        // another start-up.
        engine::Settings::Current().Set("server_url", server->Url(""));
        first.Loader()->StartCoroutine(first.Loader()->DownloadMiniMoreGames());
        ASSERT_TRUE(first.DownloadsEnd());
        EXPECT_FALSE(services::GameDataHandler::Instance->GameData->miniMoregames) << fault;
    }
    services::GameDataHandler::Instance->GameData.reset();
    services::GameDataHandler::Instance->NoInternetLoadGameData();
    // The file says the same (it keeps a cleared set as an empty list).
    EXPECT_TRUE(!first.Record().miniMoregames || first.Record().miniMoregames->empty());
}

// The video loader follows the picture's rules with its own keys: fetched on the first run and when the
// promoted app changes, kept on the same day, never stored on a failed download.
TEST(InHouseVideo, DownloadsOncePerDayAndPackageAndKeepsNothingOfAFailure) {
    OnlineStart o;
    engine::DeviceClock::Set(Day(2024, 3, 7, 15));
    // Returns the edit that Start expects, with the package filled in. Only the pointer is
    // captured, which is enough for texts that live as long as the program. Clearing the
    // more-games list leaves those downloads out.
    auto video = [](const char* pkg) {
        return [pkg](sdk::CommonData& d) {
            d.GifAd = {"{server_url}/promo/ad_video.mp4", pkg, "Racer"};
            d.MiniMoreGames.miniGamesPkg.clear();
        };
    };
    ASSERT_TRUE(o.Start({}, video(kPromoted)));
    auto* loader = sdk::GifAdLoadingHandler::Instance;
    ASSERT_TRUE(o.rig.StepUntil([&] { return loader->isDownloaded; }));
    EXPECT_EQ(ReadBytes(o.Data("velmora_gif_ad.mp4")), Served("promo/ad_video.mp4"));
    EXPECT_EQ(PlayerPrefs::GetString("previous_gif_pkg"), kPromoted);
    EXPECT_EQ(PlayerPrefs::GetString("gif_last_download_time"), "03/07/2024 00:00:00");

    // Same day, same app: the cached file is reported ready without a download.
    loader->isDownloaded = false;
    loader->StartCoroutine(loader->DownloadGifAd());
    // A coroutine runs up to its first wait as soon as it is started, so with a fresh file the
    // decision has already been made here, without a single frame in between.
    EXPECT_FALSE(loader->IsDownloading());
    EXPECT_TRUE(loader->isDownloaded);

    // Another app the same day: fetched again; a server error keeps the old file and the old keys.
    sdk::ServerDataHandler::Instance->CommonData.GifAd.gamePackage = "com.example.flyer";
    sdk::ServerDataHandler::Instance->CommonData.GifAd.gameGifLink = "{server_url}/missing.mp4";
    loader->isDownloaded = false;
    loader->StartCoroutine(loader->DownloadGifAd());
    EXPECT_TRUE(loader->IsDownloading());
    ASSERT_TRUE(o.rig.StepUntil([&] { return !loader->IsDownloading(); }));
    // The ready flag stays false although the old video is still on disk, because that file
    // belongs to the earlier package and not to the one now configured.
    EXPECT_FALSE(loader->isDownloaded);
    EXPECT_EQ(PlayerPrefs::GetString("previous_gif_pkg"), kPromoted);
    EXPECT_EQ(ReadBytes(o.Data("velmora_gif_ad.mp4")), Served("promo/ad_video.mp4"));
    engine::DeviceClock::UseSystemClock();
}

}  // namespace

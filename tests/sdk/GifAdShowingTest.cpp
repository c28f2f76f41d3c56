// The promotion video's panel: hidden until the loader has the file, at scale 0 while the player
// prepares (checked once a second), then shown and playing; a tap opens the promoted app's page.
#include <filesystem>
#include <string>

#include "SdkFixture.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "sdk/GifAdLoadingHandler.h"
#include "sdk/GifAdShowingHandler.h"

using namespace sdk_test;

namespace {

// Builds a menu scene with the facade, the loader and the panel. The holder contains the panel,
// and the panel contains the board and the name, so hiding the holder hides everything while
// scaling the panel leaves the holder active. The pointers are set in the constructor and are only
// valid while the rig lives.
struct PanelRig {
    StartupRig rig;
    StartupRig::Facade facade;
    sdk::GifAdLoadingHandler* loader = nullptr;
    engine::GameObject* holder = nullptr;  // the panel's parent, shown and hidden whole
    engine::GameObject* panel = nullptr;   // also the board's parent, scaled while preparing
    sdk::GifAdShowingHandler* handler = nullptr;
    engine::VideoPlayer* player = nullptr;
    engine::RawImage* board = nullptr;
    engine::Text* name = nullptr;

    explicit PanelRig(const std::string& package = "com.example.racer") {
        facade = rig.MakeFacade([&](StartupRig::Facade& f) {
            // The promotion is set in the facade's configuration step, so it is in place before
            // the panel or a tap reads the package and name.
            f.config->CommonData.GifAd = {"{server_url}/promo/ad_video.mp4", package, "Racer"};
        });
        engine::World& w = rig.tw_.world();
        w.MakeCurrent();  // the facade finds the loader by name in the current world
        // The offline start-up hands off to the menu first; the panel lives in the menu scene.
        if (!rig.ReachedMenu()) throw std::runtime_error("the start-up never reached the menu");
        w.BeginBatch();
        engine::GameObject& l = rig.tw_.Spawn("Loader");
        rig.made_.push_back(&l);
        loader = &l.AddComponent<sdk::GifAdLoadingHandler>();
        holder = &rig.tw_.Spawn("VideoAd");
        rig.made_.push_back(holder);
        // Hidden before the panel is created under it, so each test decides when the panel is
        // first shown.
        holder->SetActive(false);
        panel = &rig.tw_.Spawn("VideoPanel", &holder->transform());
        player = &panel->AddComponent<engine::VideoPlayer>();
        handler = &panel->AddComponent<sdk::GifAdShowingHandler>();
        board = &rig.tw_.Spawn("Board", &panel->transform()).AddComponent<engine::RawImage>();
        name = &rig.tw_.Spawn("GameName", &panel->transform()).AddComponent<engine::Text>();
        // The handler's references are filled in while the holder is still inactive, so the first
        // showing finds them set.
        handler->board = board;
        handler->videoPlayer = player;
        handler->GameName = name;
        w.EndBatch();
    }
    // The two static pointers outlive the rig. Without the reset, the next rig in the same process
    // would start with pointers to destroyed components; the tap test builds three rigs in a row.
    ~PanelRig() {
        sdk::GifAdLoadingHandler::Instance = nullptr;
        sdk::GifAdShowingHandler::Instace = nullptr;
    }
    // Puts a real clip where the loader keeps its download. It tells nobody: a test must call
    // OnGifAdLoaded afterwards for the panel to learn of it. Overwriting matters because copy_file
    // would otherwise throw on a file left by an earlier test.
    void PutClip() {
        std::filesystem::copy_file(std::string(HR_SOURCE_DIR) + "/assets/server/promo/ad_video.mp4",
                                   sdk::GifAdLoadingHandler::VideoFile(),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    float PanelScale() const { return panel->transform().localScale().x; }
};

// Follows the panel from being shown too early, through hiding itself, to coming back by the
// facade's call once the file exists.
TEST(GifAdShowing, PanelShownBeforeTheFileIsReadyHidesAndShowsOnceTheLoaderReportsIt) {
    PanelRig p;
    p.holder->SetActive(true);
    EXPECT_FALSE(p.holder->activeSelf()) << "nothing to show yet: the parent hides";
    p.rig.tw_.Advance(1.0);
    // A whole check interval has passed, and the hidden panel must not have started on a missing
    // file.
    EXPECT_FALSE(p.player->isPreparing());

    p.PutClip();
    p.facade.plugin->OnGifAdLoaded();
    EXPECT_TRUE(p.loader->isDownloaded);
    EXPECT_TRUE(p.holder->activeSelf()) << "the facade shows the waiting panel";
    // Preparation is checked once a second, so 1.1 s is sure to include a check.
    p.rig.tw_.Advance(1.1);
    EXPECT_TRUE(p.handler->isLoaded);
    EXPECT_TRUE(p.player->isPlaying());
    EXPECT_FLOAT_EQ(p.PanelScale(), 1.0f);
}

TEST(GifAdShowing, SlowPreparationKeepsThePanelAtScaleZeroForThreeChecks) {
    PanelRig p;
    p.PutClip();
    p.facade.plugin->OnGifAdLoaded();
    // With 2.5 s to prepare, the checks at 0, 1 and 2 s find the clip unready, and the one at 3 s
    // is the first to show it.
    p.player->prepareDelay = 2.5f;
    p.holder->SetActive(true);
    EXPECT_EQ(p.player->url, sdk::GifAdLoadingHandler::VideoFile());
    EXPECT_EQ(p.name->text, "Racer");
    for (double at : {0.0, 1.0, 2.0}) {
        // Advance takes a span, so the current clock is subtracted to land at 0.05, 1.05 and 2.05
        // s, just after each check.
        p.rig.tw_.Advance(at + 0.05 - engine::Time::unscaledTime);
        SCOPED_TRACE("at " + std::to_string(at) + " s");
        EXPECT_FLOAT_EQ(p.PanelScale(), 0.0f);
        EXPECT_FALSE(p.handler->isLoaded);
    }
    p.rig.tw_.Advance(3.05 - engine::Time::unscaledTime);
    EXPECT_FLOAT_EQ(p.PanelScale(), 1.0f) << "shown at the third second";
    EXPECT_TRUE(p.handler->isLoaded);
    EXPECT_TRUE(p.player->isPlaying());
    // The board must draw the player's own output, or the clip would play without being seen.
    EXPECT_EQ(p.board->textureName, p.player->OutputTexture());
    EXPECT_EQ(engine::Log::CountContaining("VideoPanel"), 1u) << "the board's parent is named";
}

TEST(GifAdShowing, AFileThePlayerRefusesHidesThePanelUntilTheLoaderReportsOneAgain) {
    PanelRig p;  // offline first run: the facade is told, but no earlier file exists
    p.facade.plugin->OnGifAdLoaded();
    p.holder->SetActive(true);
    // Two frames are enough for the refusal to hide the panel; it must not wait for the next
    // one-second check.
    p.rig.tw_.Step(2);
    EXPECT_FALSE(p.holder->activeSelf()) << "no invisible panel waits on a file that is not there";
    EXPECT_FALSE(p.handler->isLoaded);
    // Exactly one line: the refused file isn't tried again on every frame.
    EXPECT_EQ(engine::Log::CountContaining("velmora_gif_ad.mp4: cannot open"), 1u);

    p.PutClip();  // a later download
    // No test code shows the holder again here, so the refusal must have left the panel waiting
    // for this report.
    p.facade.plugin->OnGifAdLoaded();
    EXPECT_TRUE(p.holder->activeSelf());
    p.rig.tw_.Advance(1.1);
    EXPECT_TRUE(p.player->isPlaying());
    EXPECT_FLOAT_EQ(p.PanelScale(), 1.0f);
}

// The package name goes into a market link, where an ampersand would begin another parameter. Such
// a name, like an empty one, must open nothing at all.
TEST(GifAdShowing, TapOpensThePromotedAppsStorePageOnlyForAPackageName) {
    struct Case {
        const char* package;
        std::vector<std::string> links;
    };
    for (const Case& c : {Case{"com.example.racer", {"market://details?id=com.example.racer"}},
                          Case{"racer&id=evil", {}}, Case{"", {}}}) {
        SCOPED_TRACE(c.package);
        // A fresh rig for each package, so the opened links hold only this case's tap.
        PanelRig p(c.package);
        p.handler->onClick();
        EXPECT_EQ(p.rig.store_->OpenedLinks(), c.links);
    }
}

TEST(GifAdShowing, APanelHiddenAndShownAgainPlaysOnAtOnce) {
    PanelRig p;
    p.PutClip();
    p.facade.plugin->OnGifAdLoaded();
    p.handler->showAd();
    EXPECT_TRUE(p.holder->activeSelf());
    p.rig.tw_.Advance(1.5);
    ASSERT_TRUE(p.player->isPlaying());
    // Remembers the position before hiding, to tell a resumed clip from one that started over.
    const double shownFor = p.player->time();
    p.handler->HideAd();
    EXPECT_FALSE(p.holder->activeSelf());
    // Two seconds hidden would show as a jump in the position if the clip had kept running.
    p.rig.tw_.Advance(2.0);  // another menu page
    EXPECT_FALSE(p.player->isPlaying());
    p.handler->showAd();
    // A single frame, far less than the one-second check, so a panel that waited for the check
    // again would still be at scale 0.
    p.rig.tw_.Step();
    EXPECT_FLOAT_EQ(p.PanelScale(), 1.0f) << "no second of waiting on a clip already prepared";
    EXPECT_TRUE(p.player->isPlaying());
    // The tolerance covers the frame played since the panel came back, but neither a restart from
    // 0 nor the two hidden seconds.
    EXPECT_NEAR(p.player->time(), shownFor, 0.05) << "it goes on where it was";
}

}  // namespace

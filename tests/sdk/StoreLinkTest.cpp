/*
 * Checks how app and publisher names become store links, and which link the facade's rate and
 * more-games buttons open. The link functions return an empty optional for a name they refuse; the
 * facade turns such a refusal, or a missing target, into one logged error and no opened link. The
 * rig's store records the opened links so the tests can read them.
 */
#include "SdkFixture.h"
#include "platform/ports/StoreLinks.h"

using namespace sdk_test;

namespace {

TEST(StoreLink, PackageNamesFollowTheAndroidRules) {
    struct Case {
        const char* name;
        bool valid;
    };
    const Case cases[] = {
        {"com.herorider.game", true},
        {"a.b", true},
        {"Com.Example_2.app_x", true},
        {"game", false},  // one segment
        {"", false},
        {".com.game", false},
        {"com..game", false},
        {"com.game.", false},
        {"com.2game", false},  // a segment starts with a letter
        {"com._game", false},
        {"com.game-x", false},
        {"com.game&id=evil.x", false},
        {"com.game/../x", false},
        {"com.gäme", false},
        {"com.game x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ports::IsValidPackageName(c.name), c.valid);
        // AppPageLink has to refuse the same names as the check, so that characters such as &
        // cannot reach the link's query.
        EXPECT_EQ(ports::AppPageLink(c.name).has_value(), c.valid);
    }
    EXPECT_EQ(*ports::AppPageLink("com.herorider.game"), "market://details?id=com.herorider.game");
}

TEST(StoreLink, PublisherNamesAreEncoded) {
    EXPECT_EQ(*ports::PublisherSearchLink("Velmora Games"), "market://search?q=pub:Velmora%20Games");
    EXPECT_EQ(*ports::PublisherSearchLink("A&B=c#d"), "market://search?q=pub:A%26B%3Dc%23d");
    // Encoding works on UTF-8 bytes: Ü is C3 9C, which gives %C3%9C.
    EXPECT_EQ(*ports::PublisherSearchLink("Jeux Ünis"), "market://search?q=pub:Jeux%20%C3%9Cnis");
    EXPECT_FALSE(ports::PublisherSearchLink("").has_value());
}

TEST(StoreLink, RateUsAndMoreGamesOpenTheStoreOrNothingWithOneLine) {
    struct Case {
        const char* what;
        const char* moreGames;
        const char* link;  // null: nothing opens
    };
    // A non-empty text without a dot is searched as a publisher; one with dots has to be a valid
    // package name and does not fall back to the search.
    const Case cases[] = {
        {"a package identifier opens its page", "com.herorider.citypatrol",
         "market://details?id=com.herorider.citypatrol"},
        {"a publisher name opens the publisher search", "Hero Rider Studio",
         "market://search?q=pub:Hero%20Rider%20Studio"},
        {"a dotted name that is no package opens nothing", "com.evil&q=x.y", nullptr},
        {"no target configured opens nothing", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartupRig rig;
        auto f = rig.MakeFacade([&](StartupRig::Facade& x) {
            // With start-up off, no fixed setup or download can replace the MoreGames text set
            // next.
            x.plugin->SetEnabled(false);
            x.config->BaseData.MoreGames = c.moreGames;
        });
        f.plugin->MoreGames();
        auto links = rig.store_->OpenedLinks();
        if (c.link) {
            EXPECT_EQ(links, std::vector<std::string>{c.link});
            EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
        } else {
            EXPECT_TRUE(links.empty());
            EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
        }
    }
    StartupRig rig;
    auto f = rig.MakeFacade([](StartupRig::Facade& x) { x.plugin->SetEnabled(false); });
    f.plugin->RateUS();
    EXPECT_EQ(rig.store_->OpenedLinks(), std::vector<std::string>{"market://details?id=com.herorider.game"});
    // Without a configuration handler the more-games button does nothing at all.
    rig.tw_.world().DestroyImmediate(f.config);
    // The link from RateUS is still listed and would fail the emptiness check.
    rig.store_->ClearLinks();
    f.plugin->MoreGames();
    EXPECT_TRUE(rig.store_->OpenedLinks().empty());
}

}  // namespace

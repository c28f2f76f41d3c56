// The program in the player's language: the device language on a first start, the choice kept, the
// driver's device and active commands, and not one key missing from the table on the way.
#include <gtest/gtest.h>

#include "GameProcess.h"

using nlohmann::json;

namespace {

// Offline, so that the start-up goes straight to the menu.
void ToMenu(GameProcess& game) {
    ASSERT_EQ(game.Send({{"cmd", "network"}, {"reachable", "none"}})["ok"], true);
    for (int i = 0; i < 200 && game.Send({{"cmd", "scene"}})["scene"] != "MenuScene"; ++i)
        game.Send({{"cmd", "step"}, {"frames", 2}});
    ASSERT_EQ(game.Send({{"cmd", "scene"}})["scene"], "MenuScene");
    game.Send({{"cmd", "step"}, {"frames", 2}});
}

json Label(GameProcess& game, const char* path) {
    return game.Send({{"cmd", "get"}, {"path", path}, {"component", "Text"}, {"field", "text"}})["value"];
}

int MissingKeyLines(GameProcess& game) {
    int missing = 0;
    const json log = game.Send({{"cmd", "log"}});
    for (const json& line : log["lines"])
        missing += line["text"].get<std::string>().find("missing key") != std::string::npos;
    return missing;
}

TEST(Language, FirstStartFollowsTheDeviceLanguageAndStoresOnlyAMatch) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* driverLanguage;  // null: none sent
        const char* play;
        json stored;
    };
    const Case cases[] = {
        {"option", {"--system-language", "Hindi"}, nullptr, "खेलें", 1},
        {"driver, another case", {}, "sPaNiSh", "JUGAR", 2},
        {"no match", {"--system-language", "French"}, nullptr, "PLAY", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameProcess game(c.args);
        if (c.driverLanguage) {
            EXPECT_EQ(game.Send({{"cmd", "device"}, {"language", c.driverLanguage}})["language"],
                      c.driverLanguage);
        }
        ToMenu(game);
        EXPECT_EQ(Label(game, "/Canvas/Menu_UI/Btn_Play/Label"), c.play);
        EXPECT_EQ(game.Send({{"cmd", "prefs"}})["prefs"].value("LanguageIndex", json()), c.stored);
        EXPECT_EQ(MissingKeyLines(game), 0);
    }
}

TEST(Language, TheDriverActivatesObjectsAndChoosesTheLanguageByOverload) {
    GameProcess game({"--system-language", "Russian"});
    ToMenu(game);
    const char* page = "/Canvas/ExitPage_UI";
    json a = game.Send({{"cmd", "set"}, {"path", page}, {"field", "active"}, {"value", true}});
    ASSERT_EQ(a["ok"], true) << a.dump();
    EXPECT_EQ(a["value"], true);
    EXPECT_EQ(Label(game, "/Canvas/ExitPage_UI/Btn_Quit/Label"), "ВЫЙТИ");
    EXPECT_EQ(game.Send({{"cmd", "set"}, {"path", page}, {"field", "active"}, {"value", "yes"}})["ok"],
              false);
    EXPECT_EQ(game.Send({{"cmd", "set"}, {"path", page}, {"field", "active"}, {"value", false}})["value"],
              false);
    // The language by name through the driver: a string picks the by-name overload, an int the column.
    for (const auto& [arg, play] : {std::pair{json("Hindi"), "खेलें"}, std::pair{json(2), "JUGAR"}}) {
        json call = game.Send({{"cmd", "call"},
                               {"path", "/Localization"},
                               {"component", "LanguageHandler"},
                               {"method", "SetLanguageIndex"},
                               {"args", json::array({arg})}});
        EXPECT_EQ(call["ok"], true) << call.dump();
        EXPECT_EQ(Label(game, "/Canvas/Menu_UI/Btn_Play/Label"), play);
    }
    EXPECT_EQ(MissingKeyLines(game), 0);
}

}  // namespace

// The toasts a Hindi player meets, each pressed by pointer as a person does: the text on the game's toast
// panel comes from the translation table, never the English key.
TEST(Language, ToastsSpeakThePlayersLanguage) {
    GameProcess game({"--system-language", "Hindi"});
    ToMenu(game);
    struct Case {
        const char* what;
        std::vector<std::string> presses;
        const char* toast;
    };
    const Case cases[] = {
        {"the daily bonus", {"/Canvas/DailyBonus_UI/Day1/Claim"}, "दैनिक बोनस सफलतापूर्वक जोड़ा गया"},
        {"a video offline",
         {"/Canvas/Menu_UI/WelcomeBonus/Btn_BonusClaim", "/Canvas/Menu_UI/Btn_CoinsVideo"},
         "नेटवर्क उपलब्ध नहीं है"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& path : c.presses) {
            EXPECT_EQ(game.Press(path)["ok"], true) << path;
            game.Send({{"cmd", "step"}, {"frames", 10}});
        }
        EXPECT_EQ(Label(game, "/ToastCanvas/ToastPopUp/Text"), c.toast);
    }
    EXPECT_EQ(MissingKeyLines(game), 0);
}

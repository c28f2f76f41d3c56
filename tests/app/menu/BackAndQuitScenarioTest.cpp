// The back key and every way of leaving the game, through the real program. Each quit writes the
// player's record before the program ends: a change made just before the quit is in GameData.dat when
// the program is gone. A kill leaves the file whole.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include "services/GameDataFile.h"
#include "tests/app/GameProcess.h"

using nlohmann::json;

namespace {

struct GameRun {
    GameProcess game;
    explicit GameRun(const std::string& dataDir) : game({}, {}, dataDir) {}

    json Ok(const json& request) {
        json a = game.Send(request);
        EXPECT_TRUE(a.value("ok", false)) << request.dump() << " -> " << a.dump();
        return a;
    }
    void Step(int frames = 1) { Ok({{"cmd", "step"}, {"frames", frames}}); }
    void BootToMenu() {
        Ok({{"cmd", "network"}, {"reachable", "none"}});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Ok({{"cmd", "scene"}})["scene"] != "MenuScene") {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "start-up never reached the menu";
            Step(2);
        }
        Step(2);
        // A first start's bonuses come over the main menu: claimed by pointer, as a person does.
        if (Showing("/Canvas/DailyBonus_UI")) Press("/Canvas/DailyBonus_UI/Day1/Claim");
        if (Showing("/Canvas/Menu_UI/WelcomeBonus")) Press("/Canvas/Menu_UI/WelcomeBonus/Btn_BonusClaim");
    }
    void Press(const std::string& path) {
        json a = game.Press(path);
        EXPECT_TRUE(a.value("ok", false)) << path << " -> " << a.dump();
    }
    bool Showing(const std::string& path) {
        json objects = Ok({{"cmd", "find"}, {"path", path}})["objects"];
        return !objects.empty() && objects[0].value("activeInHierarchy", false);
    }
    json Dialog() { return Ok({{"cmd", "dialog"}})["dialog"]; }
    // The rate dialog answered "Rate US": the player is marked as rated in memory.
    void RateThroughTheDialog() {
        Ok({{"cmd", "call"},
            {"path", "/PluginManager"},
            {"component", "PluginManager"},
            {"method", "ShowRatePopUp"}});
        json dialog = Ok({{"cmd", "dialog"}, {"answer", "yes"}})["dialog"];
        ASSERT_TRUE(dialog.is_object());
        EXPECT_EQ(dialog["yes"], "Rate US");
        Step();
    }
};

std::optional<services::GameData> ReadRecord(const std::string& dataDir) {
    std::ifstream in(dataDir + "/GameData.dat", std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto record = services::DecodeGameData(bytes);
    if (!record) return std::nullopt;
    return *record;
}

}  // namespace

TEST(QuitScenario, AChangeJustBeforeEachKindOfQuitIsOnDiskAfterIt) {
    struct Case {
        const char* what;
        std::function<void(GameRun&)> quit;
        bool kept;         // the change survives
        bool ends = true;  // the program ends by itself (false: it is killed)
    };
    const Case cases[] = {
        {"the driver's quit",
         [](GameRun& r) {
             r.Ok({{"cmd", "quit"}});
         },
         true},
        {"the exit page's quit button",
         [](GameRun& r) {
             r.Press("/Canvas/Menu_UI/Btn_Exit");
             r.Press("/Canvas/ExitPage_UI/Btn_Quit");
         },
         true},
        {"the back key's exit page, then its quit",
         [](GameRun& r) {
             r.Ok({{"cmd", "back"}});
             r.Step();
             r.Press("/Canvas/ExitPage_UI/Btn_Quit");
         },
         true},
        {"the exit dialog's yes",
         [](GameRun& r) {
             r.Ok({{"cmd", "call"},
                   {"path", "/PluginManager"},
                   {"component", "VelmoraLibHandler_Velmora"},
                   {"method", "OnBackButton"}});
             json dialog = r.Ok({{"cmd", "dialog"}, {"answer", "yes"}})["dialog"];
             ASSERT_TRUE(dialog.is_object());
             EXPECT_EQ(dialog["message"], "Do you want to exit");
             r.Step();
         },
         true},
        {"the web page's close",
         [](GameRun& r) {
             r.Ok({{"cmd", "native"}, {"send", "WebViewCallback"}, {"arg", "close"}});
             r.Step();
         },
         true},
        // Rating leaves the game for the store page, and leaving writes the record as on a phone: even
        // a kill right after it keeps the change. The file is whole either way.
        {"a kill", [](GameRun& r) { r.game.Kill(); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char tmpl[] = "/tmp/hr_quit_XXXXXX";
        const std::string dir = mkdtemp(tmpl);
        {
            GameRun run(dir);
            run.BootToMenu();
            auto before = ReadRecord(dir);
            ASSERT_TRUE(before.has_value()) << "the first load writes the record";
            EXPECT_FALSE(before->isRated);
            run.RateThroughTheDialog();
            c.quit(run);
            if (c.ends) {
                EXPECT_EQ(run.game.Wait(), 0) << "the quit ends the program by itself";
            }
        }
        auto after = ReadRecord(dir);
        ASSERT_TRUE(after.has_value()) << "the file is always whole and readable";
        EXPECT_EQ(after->isRated, c.kept);
        if (c.kept) {
            // The next run reads the change back: the rate prompt is not offered again.
            GameRun again(dir);
            again.BootToMenu();
            again.Ok({{"cmd", "call"},
                      {"path", "/PluginManager"},
                      {"component", "GameDataHandler"},
                      {"method", "CheckInItSave"}});
            EXPECT_TRUE(ReadRecord(dir)->isRated);
            again.Ok({{"cmd", "quit"}});
        }
        std::filesystem::remove_all(dir);
    }
}

// One press acts once: on the main menu the exit page opens, the next press closes it; a menu page goes
// back to the main menu; in a level the pause page opens and closes; on the fail page, with nothing of
// the game to close, the exit dialog opens, keeps the key while it is open, and "No" stays.
TEST(BackKeyScenario, TheTopPageClosesTheMainMenuOpensTheExitPageAndAnEndPageTheExitDialog) {
    char tmpl[] = "/tmp/hr_back_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    {
        GameRun run(dir);
        run.BootToMenu();
        auto back = [&] {
            run.Ok({{"cmd", "back"}});
            run.Step();
        };
        const std::string exitPage = "/Canvas/ExitPage_UI";
        back();
        EXPECT_TRUE(run.Showing(exitPage)) << "the main menu with nothing open: the exit page";
        EXPECT_TRUE(run.Dialog().is_null()) << "and nothing else";
        back();
        EXPECT_FALSE(run.Showing(exitPage)) << "the page on top closes";
        EXPECT_TRUE(run.Dialog().is_null());
        run.Press("/Canvas/Menu_UI/Btn_Exit");
        back();
        EXPECT_FALSE(run.Showing(exitPage)) << "opened by its button, closed by the key alike";
        run.Press("/Canvas/Menu_UI/Btn_Settings");
        back();
        EXPECT_TRUE(run.Showing("/Canvas/Menu_UI"));
        EXPECT_FALSE(run.Showing(exitPage)) << "back from a page lands on the main menu only";

        run.Ok({{"cmd", "load"}, {"scene", "GameSceneLevels"}});
        run.Step(5);
        ASSERT_EQ(run.Ok({{"cmd", "scene"}})["scene"], "GameSceneLevels");
        run.Ok({{"cmd", "call"},
                {"path", "/GameManager"},
                {"component", "GameManager"},
                {"method", "OffHelpPage"}});
        run.Step();
        back();
        EXPECT_TRUE(run.Showing("/UI/Pages/Pause_UI")) << "riding: the pause page";
        back();
        EXPECT_FALSE(run.Showing("/UI/Pages/Pause_UI"));
        EXPECT_TRUE(run.Dialog().is_null());

        run.Ok({{"cmd", "call"},
                {"path", "/GameManager"},
                {"component", "GameManager"},
                {"method", "ShowFailPage"}});
        run.Step();
        for (int round = 0; round < 2; ++round) {  // the dialog comes back after "No"
            const std::size_t since = run.Ok({{"cmd", "native"}})["next"];
            back();
            back();  // the open dialog keeps the key: nothing opens under it, no second dialog
            EXPECT_FALSE(run.Showing("/UI/Pages/Pause_UI"));
            int dialogs = 0;
            const json calls = run.Ok({{"cmd", "native"}, {"since", since}})["calls"];
            for (const json& call : calls) dialogs += call["method"].get<std::string>() == "showAlertDialog";
            EXPECT_EQ(dialogs, 1);
            json dialog = run.Ok({{"cmd", "dialog"}, {"answer", "no"}})["dialog"];
            ASSERT_TRUE(dialog.is_object());
            EXPECT_EQ(dialog["message"], "Do you want to exit");
            run.Step();
            EXPECT_TRUE(run.Dialog().is_null());
        }
        EXPECT_TRUE(run.Showing("/UI/Pages/LevelFail_UI"));
        EXPECT_EQ(run.Ok({{"cmd", "scene"}})["scene"], "GameSceneLevels");
        run.Ok({{"cmd", "quit"}});
    }
    std::filesystem::remove_all(dir);
}

TEST(NativeScenario, TheBridgeByNameWithSeveralArgumentsAndResults) {
    char tmpl[] = "/tmp/hr_native_XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    {
        GameRun run(dir);
        run.BootToMenu();
        auto call = [&](const char* method, json args) {
            return run.Ok({{"cmd", "call"},
                           {"path", "/PluginManager"},
                           {"component", "VelmoraLibHandler_Velmora"},
                           {"method", method},
                           {"args", args}});
        };
        run.Ok({{"cmd", "device"}, {"installed", {"com.whatsapp"}}});
        EXPECT_EQ(call("IsGameAlreadyInstalled", {"com.whatsapp"})["value"], true);
        EXPECT_EQ(call("IsGameAlreadyInstalled", {"com.facebook.katana"})["value"], false);

        const std::size_t next = run.Ok({{"cmd", "native"}})["next"];
        call("SetLocalNotification", {7, 86400000000LL, "Ride!"});
        json calls = run.Ok({{"cmd", "native"}, {"since", next}})["calls"];
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0]["method"], "SetNotification");
        EXPECT_EQ(calls[0]["args"][0], json({{"type", "int32"}, {"value", 7}}));
        EXPECT_EQ(calls[0]["args"][1], json({{"type", "int64"}, {"value", 86400000000LL}}));

        // The share dialog's "yes" shares through the facade; offline that is the toast.
        call("ShowAlertDialog", {"Share the game?", "Yes", "No", 1});
        json dialog = run.Ok({{"cmd", "dialog"}, {"answer", "yes"}})["dialog"];
        ASSERT_TRUE(dialog.is_object());
        EXPECT_EQ(dialog["message"], "Share the game?");
        run.Step();
        EXPECT_EQ(run.Ok({{"cmd", "native"}})["toasts"], json({"Internet Not Available"}));
        run.Ok({{"cmd", "quit"}});
    }
    std::filesystem::remove_all(dir);
}

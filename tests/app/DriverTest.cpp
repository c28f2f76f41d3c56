/*
 * Drives a running game through JSON requests and checks the answers, covering stepping, scenes,
 * input, preferences, clock, logs, timing figures and simulated device state. Each test starts its
 * own GameProcess, sends requests in order and reads one answer per request, so a later check
 * often depends on state that earlier requests left behind. Send takes a request built as JSON,
 * while SendLine passes raw text so that malformed input can be tried too. Tests that name objects
 * under /Canvas or rely on a start-up scene that stays put pass the test assets folder; the others
 * use the default assets.
 */
#include <gtest/gtest.h>

#include "GameProcess.h"

using nlohmann::json;

TEST(Driver, StartsReadyInTheStartUpSceneAndAdvancesOnlyWhenAsked) {
    // The test assets' start-up scene stays put; the game's own hands over to the menu by itself.
    GameProcess game({}, std::string(HR_SOURCE_DIR) + "/tests/app/assets");
    // The whole object is compared, so an extra or missing field in the ready answer fails as
    // surely as a wrong scene.
    EXPECT_EQ(game.ready(), json({{"ok", true}, {"ready", true}, {"scene", "BaseScene"}}));
    // Zero frames is a valid step: it is answered with the count still at 0, which shows that no
    // frame ran between the ready answer and this request. The id comes back unchanged, so a
    // caller can match answers to requests.
    json a = game.Send({{"cmd", "step"}, {"frames", 0}, {"id", "x"}});
    EXPECT_EQ(a["frame"], 0);
    EXPECT_EQ(a["id"], "x");
    // Seconds are turned into whole frames at 60 a second: 0.5 s from frame 0 ends on frame 30.
    // The check relies on the zero-frame step above having left the count at 0.
    a = game.Send({{"cmd", "advance"}, {"seconds", 0.5}});
    EXPECT_EQ(a["frame"], 30);
    EXPECT_EQ(game.Send({{"cmd", "scene"}})["scene"], "BaseScene");
    EXPECT_EQ(game.Send({{"cmd", "load"}, {"scene", "MenuScene"}})["scene"], "MenuScene");
    EXPECT_EQ(game.Send({{"cmd", "scene"}})["index"], 1);
}

TEST(Driver, BadInputGetsAClearErrorAndTheGameGoesOn) {
    // One process takes all the bad lines in turn, so a line that ended or blocked it would also
    // fail the cases after it.
    GameProcess game;
    struct Case {
        // Sent exactly as written, since several cases are not JSON that a json value could hold.
        const char* line;
        // A fragment looked for inside the error text, so the rest of the wording may change
        // freely.
        const char* error;
    };
    // Where a request has two faults, the expected text fixes which one is reported: the "set"
    // case names an object that does not exist, yet must be told about its missing value first.
    const Case cases[] = {
        {"not json", "malformed JSON"},
        {R"({"cmd":"step","frames":1e999})", "malformed JSON"},
        {"{\"cmd\":\"s\xff\xfe", "malformed JSON"},  // the answer quotes bytes that are not UTF-8
        {"[1,2]", "a request is a JSON object"},
        {"{}", "missing \"cmd\""},
        {R"({"cmd":42})", "missing \"cmd\""},
        {R"({"cmd":"dance"})", "unknown command \"dance\""},
        {R"({"cmd":"step","frames":"ten"})", "\"frames\" must be an integer"},
        {R"({"cmd":"step","frames":-1})", "\"frames\" must be 0.."},
        {R"({"cmd":"advance"})", "missing \"seconds\""},
        {R"({"cmd":"load","scene":"Nowhere"})", "unknown scene Nowhere"},
        {R"({"cmd":"get","path":"/Nope","component":"X","field":"y"})", "no object at /Nope"},
        {R"({"cmd":"get","static":"StaticVariables.Nope"})", "no static field"},
        {R"({"cmd":"set","path":"/Nope"})", "missing \"value\""},
        {R"({"cmd":"call","path":"/Nope","component":"X","method":"Y"})", "no object at /Nope"},
        {R"({"cmd":"click","path":"/Nope"})", "no object at /Nope"},
        {R"({"cmd":"teleport","path":"/Nope","position":[0,0,0]})", "no object at /Nope"},
        {R"({"cmd":"prefs_set","key":"k","value":[1]})", "\"value\" must be an int, a float or a string"},
        {R"({"cmd":"prefs_delete"})", "missing \"key\""},
        {R"({"cmd":"clock","set":"yesterday"})", "set:"},
        {R"({"cmd":"network","reachable":"wifi"})", "none, carrier or lan"},
        {R"({"cmd":"pause","paused":"yes"})", "\"paused\" must be true or false"},
        {R"({"cmd":"log","since":-3})", "\"since\" must be a whole number"},
        {R"({"cmd":"stats","frames":0})", "\"frames\" must be a whole number of at least 1"},
        {R"({"cmd":"dialog","answer":"yes"})", "no dialog is open"},
        {R"({"cmd":"dialog","answer":"maybe"})", "\"answer\" must be \"yes\" or \"no\""},
        {R"({"cmd":"native","since":-1})", "\"since\" must be a call number"},
        {R"({"cmd":"native","send":7})", "\"send\" must be a text"},
        {R"({"cmd":"native","arch":false})", "\"arch\" must be a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // With exceptions turned off, an unparsable answer becomes a discarded value instead of
        // throwing. The assertion below then stops the test before the fields are read, which
        // would throw on anything but an object.
        json a = json::parse(game.SendLine(c.line), nullptr, false);
        ASSERT_TRUE(a.is_object());
        EXPECT_EQ(a["ok"], false);
        EXPECT_NE(a.value("error", std::string()).find(c.error), std::string::npos) << a.dump();
    }
    // Nested 70,000 deep: answering once copied and wrote the id level by level, past the stack.
    const std::string deep = std::string(70000, '[') + std::string(70000, ']');
    // Depth is tried inside an id, inside another field and in bare opening braces. The last is
    // not valid JSON either, but must still be refused for its depth, so the limit has to act
    // before a syntax error is reported.
    for (const std::string& line : {R"({"cmd":"scene","id":)" + deep + "}",
                                    R"({"cmd":"call","arg":)" + deep + "}", std::string(70000, '{')}) {
        json a = json::parse(game.SendLine(line), nullptr, false);
        // Only the first 40 characters are shown on failure, because the lines run to 70,000
        // characters or more.
        ASSERT_TRUE(a.is_object()) << line.substr(0, 40);
        EXPECT_EQ(a["ok"], false);
        EXPECT_NE(a.value("error", std::string()).find("nested deeper than 128 levels"), std::string::npos)
            << a.dump();
    }
    // After all the refusals the same process must still accept an ordinary step.
    EXPECT_EQ(game.Send({{"cmd", "step"}, {"frames", 2}})["ok"], true);
}

TEST(Driver, PrefsClockNetworkLogAndQuit) {
    GameProcess game;
    EXPECT_EQ(game.Send({{"cmd", "prefs_set"}, {"key", "TotalCoins"}, {"value", 250}})["ok"], true);
    // The tab has to be escaped on the way in and again on the way out, so reading it back intact
    // checks both directions.
    EXPECT_EQ(game.Send({{"cmd", "prefs_set"}, {"key", "Name"}, {"value", "tab\there"}})["ok"], true);
    json p = game.Send({{"cmd", "prefs"}});
    EXPECT_EQ(p["prefs"]["TotalCoins"], 250);
    EXPECT_EQ(p["prefs"]["Name"], "tab\there");
    // Types are reported beside the values: a whole number sent as JSON must be stored as an int,
    // not a float.
    EXPECT_EQ(p["types"]["TotalCoins"], "int");
    game.Send({{"cmd", "prefs_delete"}, {"key", "Name"}});
    EXPECT_FALSE(game.Send({{"cmd", "prefs"}})["prefs"].contains("Name"));

    EXPECT_EQ(game.Send({{"cmd", "clock"}, {"set", "2024-03-07T20:00:00"}})["now"], "2024-03-07 20:00:00");
    // The clock moves by seconds: 86400 is one day, so the date changes and the time of day stays
    // at 20:00:00.
    EXPECT_EQ(game.Send({{"cmd", "clock"}, {"advance", 86400}})["now"], "2024-03-08 20:00:00");
    game.Send({{"cmd", "advance"}, {"seconds", 2}});  // the set clock follows the frames
    EXPECT_EQ(game.Send({{"cmd", "clock"}})["now"], "2024-03-08 20:00:02");

    EXPECT_EQ(game.Send({{"cmd", "network"}, {"reachable", "carrier"}})["reachable"], "carrier");
    json log = game.Send({{"cmd", "log"}, {"since", 0}});
    ASSERT_TRUE(log["lines"].is_array());
    EXPECT_GE(log["next"].get<int>(), 1);
    EXPECT_EQ(game.Send({{"cmd", "pause"}, {"paused", true}})["paused"], true);
    // Quit comes last because the process answers it and then ends; the exit code is checked only
    // after that answer has been read.
    EXPECT_EQ(game.Send({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.Wait(), 0);
}

TEST(Driver, ClickPressesAtTheButtonsCentreOnlyWhereAPersonCouldPressIt) {
    // Buttons laid out side by side in a 1280x720 window; /Canvas/Cover lies over /Canvas/Covered.
    GameProcess game({}, std::string(HR_SOURCE_DIR) + "/tests/app/assets");
    // Kept as one request and sent again after each press: the label's text is how the test sees
    // which button's binding ran.
    json get = {{"cmd", "get"}, {"path", "/Canvas/Label"}, {"component", "Text"}, {"field", "text"}};
    EXPECT_EQ(game.Send(get)["value"], "idle");
    json pressed = game.Send({{"cmd", "click"}, {"path", "/Canvas/Btn"}});
    EXPECT_EQ(pressed["ok"], true) << pressed.dump();
    EXPECT_EQ(pressed["position"], json({340, 360})) << "the centre, screen pixels from the top-left";
    EXPECT_EQ(game.Send(get)["value"], "clicked");

    struct Refusal {
        const char* path;
        const char* error;
    };
    // Each target fails for a different reason, and the error must name that reason. For the
    // covered button it must also give the path of the object in the way.
    const Refusal refusals[] = {
        {"/Canvas/Off", "not interactable"}, {"/Canvas/Hidden", "not active"},
        {"/Canvas/Label", "has no Button"},  {"/Canvas/Covered", "covered at its centre by /Canvas/Cover"},
        {"/Canvas/Away", "off screen"},      {"/Canvas/Clear", "fully transparent"},
        {"/Canvas/Flat", "zero-sized"},
    };
    for (const Refusal& c : refusals) {
        SCOPED_TRACE(c.path);
        json a = game.Send({{"cmd", "click"}, {"path", c.path}});
        EXPECT_EQ(a["ok"], false);
        EXPECT_NE(a.value("error", std::string()).find(c.error), std::string::npos) << a.dump();
    }
    EXPECT_EQ(game.Send(get)["value"], "clicked") << "no refused press ran a binding";
    // force keeps the bindings-only press for unit-level checks.
    EXPECT_EQ(game.Send({{"cmd", "click"}, {"path", "/Canvas/Away"}, {"force", true}})["forced"], true);
    // The off-screen button refused above now runs its binding, so force skips the position checks
    // but still has a real effect.
    EXPECT_EQ(game.Send(get)["value"], "away");
    // Bindings and references read back as JSON with object paths.
    json bindings =
        game.Send({{"cmd", "get"}, {"path", "/Canvas/Btn"}, {"component", "Button"}, {"field", "onClick"}});
    EXPECT_EQ(bindings["value"][0]["target"], "/Canvas/Label");
    // A number is refused for a text field rather than converted to "3".
    EXPECT_EQ(game.Send({{"cmd", "set"},
                         {"path", "/Canvas/Label"},
                         {"component", "Text"},
                         {"field", "text"},
                         {"value", 3}})["ok"],
              false);
    EXPECT_EQ(game.Send({{"cmd", "call"},
                         {"path", "/Canvas/Label"},
                         {"component", "Text"},
                         {"method", "SetText"},
                         {"arg", "x"}})["ok"],
              true);
    EXPECT_EQ(game.Send(get)["value"], "x");
    // The scene's seven; the native stand-in's overlay has buttons of its own.
    json found = game.Send({{"cmd", "find"}, {"component", "Button"}});
    int onCanvas = 0;
    // rfind with start 0 can match only at the beginning, so it returns 0 just for paths that
    // start with /Canvas/. Each such comparison adds one to the count.
    for (const json& o : found["objects"])
        onCanvas += o.value("path", std::string()).rfind("/Canvas/", 0) == 0;
    EXPECT_EQ(onCanvas, 7);
}

TEST(Driver, PointerKeyAndWhereActAsAFingerAndKeysDo) {
    GameProcess game({}, std::string(HR_SOURCE_DIR) + "/tests/app/assets");
    json get = {{"cmd", "get"}, {"path", "/Canvas/Label"}, {"component", "Text"}, {"field", "text"}};
    json where = game.Send({{"cmd", "where"}, {"path", "/Canvas/Btn"}});
    // The rectangle is x, y, width and height from the top-left. Its centre is 290 + 50 and 310 +
    // 50, the (340, 360) at which a click on this button lands.
    EXPECT_EQ(where["rect"], json({290, 310, 100, 100}));
    EXPECT_EQ(where["visible"], true);
    EXPECT_EQ(where["pressable"], true);
    json covered = game.Send({{"cmd", "where"}, {"path", "/Canvas/Covered"}});
    // Visible and pressable are separate answers: a covered button still counts as visible, but a
    // press at its centre would land on the object named in "over".
    EXPECT_EQ(covered["visible"], true);
    EXPECT_EQ(covered["pressable"], false);
    EXPECT_EQ(covered["over"], "/Canvas/Cover");
    EXPECT_EQ(game.Send({{"cmd", "where"}, {"path", "/Canvas/Away"}})["onScreen"], false);
    EXPECT_FALSE(game.Send({{"cmd", "where"}, {"path", "/Canvas"}}).contains("velocity"));

    // Pressed, dragged off and released elsewhere: no click, as with a mouse.
    EXPECT_EQ(game.Send({{"cmd", "pointer"}, {"phase", "down"}, {"position", {340, 360}}})["over"],
              "/Canvas/Btn");
    // The button spans x 290 to 390 and y 310 to 410, so (700, 600) is well outside it when the
    // pointer is released.
    game.Send({{"cmd", "pointer"}, {"phase", "move"}, {"position", {700, 600}}});
    game.Send({{"cmd", "pointer"}, {"phase", "up"}, {"position", {700, 600}}});
    EXPECT_EQ(game.Send(get)["value"], "idle");
    // Pressed and released over it: a click.
    game.Send({{"cmd", "pointer"}, {"phase", "down"}, {"position", {300, 320}}});
    game.Send({{"cmd", "pointer"}, {"phase", "up"}, {"position", {380, 400}}});
    EXPECT_EQ(game.Send(get)["value"], "clicked");
    // A press on the cover does not reach the button under it.
    game.Send({{"cmd", "pointer"}, {"phase", "down"}, {"position", {640, 360}}, {"frames", 0}});
    game.Send({{"cmd", "pointer"}, {"phase", "up"}, {"position", {640, 360}}});
    EXPECT_EQ(game.Send(get)["value"], "clicked");

    EXPECT_EQ(game.Send({{"cmd", "key"}, {"key", "escape"}, {"down", true}})["held"], true);
    EXPECT_EQ(game.Send({{"cmd", "key"}, {"key", "escape"}, {"down", false}})["held"], false);

    struct Case {
        json request;
        const char* error;
    };
    // In these braces a list of pairs becomes a JSON object, while {1, 1} and {1} become arrays.
    // The third case therefore sends a position with one coordinate, not a missing one.
    const Case bad[] = {
        {{{"cmd", "pointer"}, {"phase", "hover"}, {"position", {1, 1}}}, "down, move or up"},
        {{{"cmd", "pointer"}, {"phase", "down"}}, "missing \"position\""},
        {{{"cmd", "pointer"}, {"phase", "down"}, {"position", {1}}}, "position:"},
        {{{"cmd", "pointer"}, {"phase", "down"}, {"position", {1, 1}}, {"pointer", -1}},
         "\"pointer\" must be"},
        {{{"cmd", "key"}, {"key", "f13"}, {"down", true}}, "unknown key \"f13\""},
        {{{"cmd", "key"}, {"key", "space"}}, "\"down\" must be true or false"},
        {{{"cmd", "axis"}, {"name", "throttle"}, {"value", 1}}, "no on-screen control for axis \"throttle\""},
        {{{"cmd", "where"}, {"path", "/Nope"}}, "no object at /Nope"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.request.dump());
        json a = game.Send(c.request);
        EXPECT_EQ(a["ok"], false);
        EXPECT_NE(a.value("error", std::string()).find(c.error), std::string::npos) << a.dump();
    }
}

// The program measures its own frames: headless, a frame is the step itself, and the figures cover the
// last N frames asked for (all held when not asked).
TEST(Driver, StatsCoverTheLastFramesAskedFor) {
    GameProcess game;
    // Runs more frames than the next request asks for, so an answer of 10 shows that the figures
    // were cut to the requested number.
    game.Send({{"cmd", "step"}, {"frames", 40}});
    json a = game.Send({{"cmd", "stats"}, {"frames", 10}});
    EXPECT_EQ(a["frames"], 10);
    EXPECT_EQ(a["window"], false);
    EXPECT_GT(a["frame_ms"]["mean"].get<double>(), 0);
    EXPECT_GE(a["frame_ms"]["p99"].get<double>(), a["frame_ms"]["mean"].get<double>());
    EXPECT_GE(a["frame_ms"]["max"].get<double>(), a["frame_ms"]["p99"].get<double>());
    // A lower bound, because without "frames" the answer covers all held frames, which may include
    // some from outside the 40 stepped here.
    EXPECT_GE(game.Send({{"cmd", "stats"}})["frames"].get<int>(), 40);
}

TEST(Driver, DeviceKnowsTheInstalledAppsTheStoreAndTheChecksRead) {
    // The list has four entries between commas. The space before the second is trimmed, the empty
    // third is dropped and the fourth repeats the first, which leaves two in their original order.
    GameProcess game({"--set", "installed_apps=com.whatsapp, com.facebook.katana,,com.whatsapp"});
    // The setting's list, blanks and repeats dropped.
    EXPECT_EQ(game.Send({{"cmd", "device"}})["installed"], json({"com.whatsapp", "com.facebook.katana"}));
    // A list sent by request replaces the installed apps instead of adding to them: both apps from
    // the setting are gone, and the repeated name is kept once.
    json a = game.Send({{"cmd", "device"}, {"installed", {"com.twitter.android", "com.twitter.android"}}});
    EXPECT_EQ(a["installed"], json({"com.twitter.android"}));

    struct Case {
        json request;
        const char* error;
    };
    // The second list starts with a valid name and then holds a number. The whole request must be
    // refused, without keeping the valid part, as the check after the loop confirms.
    const Case cases[] = {
        {{{"cmd", "device"}, {"installed", "com.whatsapp"}}, "must be a list of package names"},
        {{{"cmd", "device"}, {"installed", {"com.whatsapp", 7}}}, "must hold package names"},
        {{{"cmd", "device"}, {"installed", {""}}}, "must hold package names"},
        {{{"cmd", "device"}, {"wifi", true}}, "unknown device field \"wifi\" (known: installed"},
        {{{"cmd", "store"}, {"clear", "yes"}}, "\"clear\" must be true or false"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.dump());
        a = game.Send(c.request);
        EXPECT_EQ(a["ok"], false);
        EXPECT_NE(a.value("error", std::string()).find(c.error), std::string::npos) << a.dump();
    }
    // A refused list changes nothing.
    EXPECT_EQ(game.Send({{"cmd", "device"}})["installed"], json({"com.twitter.android"}));
    // An empty list is valid and leaves no app installed. It is spelled json::array() because
    // empty braces would not produce a JSON array.
    EXPECT_EQ(game.Send({{"cmd", "device"}, {"installed", json::array()}})["installed"], json::array());

    EXPECT_EQ(game.Send({{"cmd", "store"}, {"clear", true}})["links"], json::array());
}

// Start-up against a real content server that misbehaves: every served path refused, hung, answering
// 500 or cut short; the whole server slow; no server; a server that answers HTML for everything. The
// game must reach the menu within 10 s of real time each time, frames paced as on a device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "GameProcess.h"
#include "tests/support/ContentServerProcess.h"
#include "tests/support/LoopbackServer.h"

using nlohmann::json;

namespace {

struct FaultCase {
    std::string name;                 // the test's name
    std::vector<std::string> server;  // content server options; empty with noServer or html
    bool noServer = false;
    bool html = false;
};

std::vector<FaultCase> Cases() {
    std::vector<FaultCase> cases;
    for (const char* path : {"probe", "time", "BaseData"}) {
        const std::string file = std::string("/") + path + (std::string(path) == "time" ? ".php" : ".txt");
        for (const char* fault : {"refuse", "hang", "500", "truncate"})
            cases.push_back({std::string(path) + "_" + (fault[0] == '5' ? "error500" : fault),
                             {"--fault", file + "=" + fault}});
    }
    for (const char* ms : {"3000", "9900", "20000"})
        cases.push_back({std::string("latency_") + ms + "ms", {"--latency-ms", ms}});
    cases.push_back({"closed_port", {}, true});
    cases.push_back({"html_for_everything", {}, false, true});
    return cases;
}

class StartupUnderFaults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(StartupUnderFaults, ReachesTheMenuWithinTenSeconds) {
    const FaultCase& c = GetParam();
    std::unique_ptr<hr_test::ContentServerProcess> server;
    hr_test::LoopbackServer html;
    std::string url;
    if (c.noServer) {
        url = "http://127.0.0.1:" + std::to_string(hr_test::UnusedLoopbackPort());
    } else if (c.html) {
        const std::string page = "<!DOCTYPE html><html><body><h1>Welcome to nginx!</h1></body></html>";
        for (const char* path : {"/probe.txt", "/time.php", "/BaseData.txt"})
            html.Route(path, 200, page, "text/html");
        url = html.Url("");
    } else {
        std::string error;
        server = hr_test::ContentServerProcess::Start(c.server,
                                                      hr_test::ContentServerProcess::DefaultFolder(), &error);
        ASSERT_TRUE(server) << error;
        url = server->Url("");
    }
    using Clock = std::chrono::steady_clock;
    GameProcess game({"--set", "server_url=" + url});
    ASSERT_TRUE(game.ready().value("ok", false)) << game.ready().dump();
    // Timed from the start-up scene's creation, where start-up begins (the program's own start, slower
    // in a sanitizer build, is not the start-up's doing).
    const auto start = Clock::now();
    // One frame of 1/60 s per 1/60 s of real time, as a device runs.
    bool menu = false;
    for (int frame = 1; Clock::now() - start < std::chrono::seconds(12); ++frame) {
        json scene = game.Send({{"cmd", "scene"}});
        ASSERT_TRUE(scene.is_object()) << "the game stopped answering";
        if (scene["scene"] == "MenuScene") {
            menu = true;
            break;
        }
        game.Send({{"cmd", "step"}, {"frames", 1}});
        std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 16667));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s: MenuScene after %.2f s\n", c.name.c_str(), seconds);
    EXPECT_TRUE(menu) << c.name << ": still in start-up after " << seconds << " s";
    EXPECT_LT(seconds, 10.0) << c.name;
    EXPECT_EQ(game.Send({{"cmd", "step"}, {"frames", 2}})["ok"], true) << c.name;
}

INSTANTIATE_TEST_SUITE_P(EveryFault, StartupUnderFaults, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return info.param.name; });

}  // namespace

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <cstdio>
#include <string>

namespace {

struct BotRun {
    int code = -1;
    std::string output;
};

BotRun Autoplay(const std::string& args) {
    std::string cmd = std::string(HR_BINARY_DIR) + "/app/herorider --assets " + HR_SOURCE_DIR +
                      "/assets --set internet_reachability=0 --autoplay " + args + " 2>&1";
    BotRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) r.output += buf;
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

TEST(Autoplay, PlaysTheAskedLevelsAndReportsEachOutcome) {
    BotRun r = Autoplay("1 7 12");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("autoplay: level 1 (1/3) complete, reward "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("autoplay: level 7 (2/3) complete"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("autoplay: 3 of 3 levels complete"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(" s played in "), std::string::npos)
        << "simulated and wall seconds: " << r.output;
}

// Every level ridden on the on-screen controls, walked with the stick and pressed by pointer: the bot
// has no way to move anything by hand, so a level it cannot finish is a fault in the level or controls.
TEST(Autoplay, RidesAllTwelveLevelsToTheirCompletePages) {
    BotRun r = Autoplay("");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("autoplay: 12 of 12 levels complete"), std::string::npos) << r.output;
    // Every level's ten passes ridden through, each counted once: the most a play-through can earn.
    EXPECT_NE(r.output.find("level 12 (12/12) complete, reward 1000, coins 12000"), std::string::npos)
        << r.output;
}

TEST(Autoplay, RefusesLevelsThatDoNotExist) {
    BotRun r = Autoplay("13");
    EXPECT_NE(r.code, 0);
}

// log.txt in the data folder: appended across runs, never larger than its limit, one old log kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "engine/Log.h"

using engine::Log;
namespace fs = std::filesystem;

namespace {

class LogFileTest : public ::testing::Test {
protected:
    void TearDown() override { Log::SetFile(""); }
    TempDir dir{"hr-log"};
    std::string file = dir / "log.txt";
};

TEST_F(LogFileTest, AFullLogBecomesTheOldOneAndANewOneStarts) {
    Log::SetFile(file, 4096);
    for (int i = 0; i < 100; ++i) Log::Info() << "line " << i << " " << std::string(80, 'x');

    ASSERT_TRUE(fs::exists(file + ".old"));
    EXPECT_LE(fs::file_size(file), 4096u);
    EXPECT_GE(fs::file_size(file + ".old"), 4096u - 100);
    EXPECT_LE(fs::file_size(file + ".old"), 4096u + 100);
    // The newest line is in the current file, and nothing else beside the two files.
    EXPECT_NE(ReadBytes(file).find("line 99 "), std::string::npos);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) ++files, (void)entry;
    EXPECT_EQ(files, 2);
}

TEST_F(LogFileTest, ALogLeftFullByAnEarlierRunIsRotatedWhenOpened) {
    WriteBytes(file, std::string(5000, 'o'));
    WriteBytes(file + ".old", "older still");

    Log::SetFile(file, 4096);
    Log::Info() << "this run";

    EXPECT_EQ(ReadBytes(file + ".old"), std::string(5000, 'o'));
    EXPECT_EQ(ReadBytes(file), "info\tthis run\n");
}

TEST_F(LogFileTest, BelowTheLimitRunsAppend) {
    WriteBytes(file, "info\tearlier run\n");
    Log::SetFile(file, 4096);
    Log::Warn() << "this run";
    EXPECT_EQ(ReadBytes(file), "info\tearlier run\nwarning\tthis run\n");
    EXPECT_FALSE(fs::exists(file + ".old"));
}

}  // namespace

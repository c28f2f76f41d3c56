/*
 * Checks the application state that the whole process shares: identity and folders from the
 * settings, the data folder and language picked from the environment, opened URLs, pause and quit
 * listeners, and the screen size. All of it is reached through static calls, so the fixture resets
 * it around each test and gives each one its own temporary folder. Tests that change environment
 * variables go through a guard object that restores them. Where saving matters, the test closes
 * the preferences, opens the same file again and reads the value back.
 */
#include "engine/Application.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <thread>

#include "TempDir.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
public:
    // A null value unsets the variable. The old text is copied into a string before the change,
    // because setenv may invalidate the pointer getenv returned.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Undoing in reverse matters when one variable is set more than once. LC_ALL below goes
    // through unset, it_IT.UTF-8 and empty; restoring forwards would end on it_IT.UTF-8 instead of
    // the value the process started with.
    ~ScopedEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                ::setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                ::unsetenv(it->first.c_str());
        }
    }

private:
    // One entry per Set call, in call order; nullopt means the variable did not exist, which is
    // kept apart from an empty one.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

class ApplicationTest : public testing::Test {
protected:
    // Static state outlives a fixture object, so whatever an earlier test in the same process left
    // behind is cleared first.
    void SetUp() override {
        Log::SetConsole(nullptr, nullptr);
        Log::Clear();
        Application::Reset();
        PlayerPrefs::Close();
    }
    // Runs while `dir` still exists, so the preferences are closed before the folder that holds
    // their file goes away.
    void TearDown() override {
        Application::Reset();
        PlayerPrefs::Close();
    }
    TempDir dir;
};

}  // namespace

TEST_F(ApplicationTest, StartTakesIdentityFromSettingsAndCreatesTheDataFolder) {
    Settings s;
    s.Set("application_version", std::string("1.0"));
    s.Set("application_identifier", std::string("com.example.rider"));
    s.Set("product_name", std::string("Hero Rider"));
    s.Set("internet_reachability", 1.0);
    // Neither a nor a/b exists yet, so Start has to create the whole chain of folders.
    const std::string data = dir / "a/b/HeroRider";
    // The path goes in with a trailing slash and must come out without one, or appending
    // "/GameData.dat" would double it.
    ASSERT_TRUE(Application::Start(s, {data + "/", dir / "assets"}).ok());
    EXPECT_EQ(Application::Version(), "1.0");
    EXPECT_EQ(Application::Identifier(), "com.example.rider");
    EXPECT_EQ(Application::ProductName(), "Hero Rider");
    EXPECT_EQ(Application::PersistentDataPath(), data) << "files are named path + \"/GameData.dat\"";
    EXPECT_TRUE(fs::is_directory(data));
    EXPECT_EQ(Application::AssetsPath(), dir / "assets");
    EXPECT_EQ(Application::PrefsFilePath(), data + "/prefs.dat");
    EXPECT_EQ(Application::InternetReachability(), NetworkReachability::ReachableViaCarrierDataNetwork);

    // A reachability of 3 makes Start fail; it is not clamped or ignored.
    s.Set("internet_reachability", 3.0);
    EXPECT_FALSE(Application::Start(s, {data, ""}).ok());
    // A regular file sits where a parent folder is needed, so the data folder cannot be created
    // and the error has to say so.
    WriteBytes(dir / "file", "x");
    Result<void> r = Application::Start(Settings(), {dir / "file/sub", ""});
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("data folder"), std::string::npos) << r.error();
}

TEST_F(ApplicationTest, DefaultDataFolderFollowsXdg) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;  // null: an error
    };
    // XDG counts only as an absolute path: unset, empty and relative values all fall back to
    // .local/share under the home folder. With no home either, the result is an error.
    const Case cases[] = {
        {"/data", "/home/p", "/data/HeroRider"},
        {nullptr, "/home/p", "/home/p/.local/share/HeroRider"},
        {"", "/home/p", "/home/p/.local/share/HeroRider"},
        {"relative/dir", "/home/p", "/home/p/.local/share/HeroRider"},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // A null pointer cannot be streamed as text, hence the placeholder.
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        Result<std::string> d = Application::DefaultDataFolder(c.xdg, c.home);
        ASSERT_EQ(d.ok(), c.expected != nullptr);
        if (c.expected) {
            EXPECT_EQ(*d, c.expected);
        }
    }
}

TEST_F(ApplicationTest, SystemLanguageIsTheEnglishNameOfTheLocale) {
    struct Case {
        const char* locale;
        const char* name;
    };
    // Only the language code decides: territory, encoding and modifier are ignored, and so is
    // letter case, as "ES_es" shows. An unknown code gives "Unknown", not a fallback to English.
    const Case cases[] = {
        {"en_US.UTF-8", "English"},
        {"de_DE", "German"},
        {"fr", "French"},
        {"hi_IN.utf8", "Hindi"},
        {"pt_BR.UTF-8", "Portuguese"},
        {"sr_RS@latin", "Serbian"},
        {"zh-Hans", "Chinese"},
        {"ES_es", "Spanish"},
        {"C", "Unknown"},
        {"POSIX", "Unknown"},
        {"", "Unknown"},
        {"xx_YY", "Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(Application::LanguageFromLocale(c.locale), c.name);
    }

    ScopedEnv env;
    // Unset first, since a value from the environment the tests run in would outrank the two set
    // below.
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", "fr_FR.UTF-8");
    env.Set("LANG", "de_DE.UTF-8");
    EXPECT_EQ(Application::SystemLanguage(), "French") << "LC_MESSAGES outranks LANG";
    env.Set("LC_ALL", "it_IT.UTF-8");
    EXPECT_EQ(Application::SystemLanguage(), "Italian") << "LC_ALL outranks both";
    env.Set("LC_ALL", "");
    // With LC_ALL empty and LC_MESSAGES gone, the lookup falls through to LANG, which is still
    // de_DE.UTF-8.
    env.Set("LC_MESSAGES", nullptr);
    EXPECT_EQ(Application::SystemLanguage(), "German") << "an empty variable does not count";
    // A language set by hand beats the environment, and setting an empty one lifts that override
    // again.
    Application::SetSystemLanguage("Hindi");
    EXPECT_EQ(Application::SystemLanguage(), "Hindi");
    Application::SetSystemLanguage("");
    EXPECT_EQ(Application::SystemLanguage(), "German");
}

TEST_F(ApplicationTest, OpenedUrlsAreRecordedAndLaunchedOnlyWhenAllowed) {
    // A stand-in opener on PATH writes its arguments, one per line, to a file.
    const std::string bin = dir / "bin";
    fs::create_directory(bin);
    const std::string out = dir / "opened.txt";
    WriteBytes(bin + "/xdg-open",
               "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + out + "'; done\n");
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    ScopedEnv env;
    env.Set("PATH", (bin + ":" + std::getenv("PATH")).c_str());
    auto openedLines = [&] {
        // The opener runs detached; give it a moment.
        for (int i = 0; i < 100 && !fs::exists(out); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The file exists from the first append on. A URL split into several arguments would still
        // be adding lines, and this wait lets them arrive and fail the comparison.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return ReadBytes(out);
    };

    Settings s;
    ASSERT_TRUE(Application::Start(s, {dir / "data", ""}).ok());
    Application::OpenURL("market://details?id=com.example.rider");
    Application::OpenURL("https://example.com/privacy");
    EXPECT_EQ(Application::OpenedURLs(), (std::vector<std::string>{"market://details?id=com.example.rider",
                                                                   "https://example.com/privacy"}));
    // Nothing signals that a launch did not happen, so an opener started by mistake gets 200 ms to
    // leave its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(fs::exists(out)) << "launching is off by default";

    s.Set("launch_urls", true);
    ASSERT_TRUE(Application::Start(s, {dir / "data", ""}).ok());
    // Empties the record so that the count of 2 at the end covers just the two URLs that follow.
    Application::ClearOpenedURLs();
    Application::OpenURL("market://details?id=x");  // nothing on a desktop opens this
    // Run through a shell, this text would split at the space and the semicolon, and touch would
    // create `pwned`.
    const std::string hostile = "https://example.com/a b;touch '" + dir.path() + "/pwned' $(id)";
    Application::OpenURL(hostile);
    EXPECT_EQ(openedLines(), hostile + "\n") << "one argument, exactly the URL, no shell";
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // The market address is recorded too, although the opener received only the https one.
    EXPECT_EQ(Application::OpenedURLs().size(), 2u);
}

TEST_F(ApplicationTest, PauseAndResumeReachListenersInOrderAndPausingSaves) {
    PlayerPrefs::Open(dir / "prefs.dat");
    std::vector<std::string> calls;
    // Captured by reference in the remover further down, which must see the id assigned after that
    // listener was registered.
    std::uint64_t second = 0;
    const std::uint64_t first = Application::AddPauseListener([&](bool paused) {
        calls.push_back(std::string("first ") + (paused ? "paused" : "resumed"));
        // Pausing has to save after the listeners have run, or this write would miss the file.
        PlayerPrefs::SetInt("pausedOnce", 1);  // what a component's OnApplicationPause may do
    });
    second = Application::AddPauseListener(
        [&](bool paused) { calls.push_back(std::string("second ") + (paused ? "paused" : "resumed")); });
    Application::AddQuitListener([&] { calls.push_back("quit"); });

    Application::SetPaused(false);  // not paused already: nothing happens
    EXPECT_TRUE(calls.empty());
    Application::SetPaused(true);
    // Repeating the current state notifies nobody, so each listener appears once in the list.
    Application::SetPaused(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"first paused", "second paused"}));
    EXPECT_TRUE(Application::IsPaused());
    PlayerPrefs::Close();
    PlayerPrefs::Open(dir / "prefs.dat");
    EXPECT_EQ(PlayerPrefs::GetInt("pausedOnce"), 1) << "a write made while pausing reaches the file";

    calls.clear();
    Application::RemoveListener(first);
    // An unknown id removes nothing: the second listener is still called below.
    Application::RemoveListener(12345);
    Application::SetPaused(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"second resumed"}));

    // A listener that removes a later one in the same round: the removed one is not called.
    calls.clear();
    Application::AddPauseListener([&](bool) {
        calls.push_back("remover");
        Application::RemoveListener(second);
    });
    // Registered anew so that it comes after the remover. Listeners run in the order they were
    // added, so the removal has to take effect inside a round already under way.
    Application::RemoveListener(second);
    second = Application::AddPauseListener([&](bool) { calls.push_back("removed"); });
    Application::SetPaused(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"remover"}));
}

TEST_F(ApplicationTest, QuitIsAFlagAndShutdownRunsQuitListenersThenSaves) {
    PlayerPrefs::Open(dir / "prefs.dat");
    Application::AddQuitListener([] { PlayerPrefs::SetInt("quitSaved", 1); });
    EXPECT_FALSE(Application::QuitRequested());
    Application::Quit();
    EXPECT_TRUE(Application::QuitRequested());
    EXPECT_FALSE(fs::exists(dir / "prefs.dat")) << "quit only asks; the program ends the frame";
    // Listeners run before the save; the other way round, quitSaved would not reach the file.
    Application::Shutdown();
    PlayerPrefs::Close();
    PlayerPrefs::Open(dir / "prefs.dat");
    EXPECT_EQ(PlayerPrefs::GetInt("quitSaved"), 1);
}

TEST_F(ApplicationTest, ScreenSizeAndReachabilityAreSettable) {
    EXPECT_EQ(Application::ScreenWidth(), 1280);
    EXPECT_EQ(Application::ScreenHeight(), 720);
    Application::SetScreenSize(720, 1280);
    EXPECT_EQ(Application::ScreenWidth(), 720);
    EXPECT_EQ(Application::ScreenHeight(), 1280);
    Application::SetInternetReachability(NetworkReachability::NotReachable);
    // Pinned as a number because the settings give reachability as one.
    EXPECT_EQ(static_cast<int>(Application::InternetReachability()), 0);
}

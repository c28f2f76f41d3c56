#pragma once
// The application as the game sees it: its version, identifier and name, its folders, quit, opening
// links, the device's language and network, pause and resume, and the screen. One per process; the
// program fills it at start from the settings and the command line, tests and the driver set the rest.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace engine {

class Settings;

enum class NetworkReachability {
    NotReachable = 0,
    ReachableViaCarrierDataNetwork = 1,
    ReachableViaLocalAreaNetwork = 2,
};

struct ApplicationOptions {
    std::string dataDir;    // --data-dir; empty: the user's XDG data folder + "/HeroRider"
    std::string assetsDir;  // --assets; empty: "assets"
};

class Application {
public:
    // Reads "application_version", "application_identifier", "product_name", "launch_urls" and
    // "internet_reachability" (0-2) from the settings and creates the data folder.
    static Result<void> Start(const Settings& settings, const ApplicationOptions& options);

    static std::string Version();
    static std::string Identifier();
    static std::string ProductName();
    static std::string PersistentDataPath();  // no trailing slash: files are path + "/name"
    static std::string AssetsPath();
    static std::string PrefsFilePath();  // the preference store's file in the data folder
    // $XDG_DATA_HOME/HeroRider when that is an absolute path, else $HOME/.local/share/HeroRider.
    static Result<std::string> DefaultDataFolder(const char* xdgDataHome, const char* home);

    // Asks the program to end after the current frame.
    static void Quit();
    static bool QuitRequested();
    // The program's last step: quit listeners (OnApplicationQuit), then the preference store is saved.
    static void Shutdown();

    // Every URL is recorded; it is handed to the desktop's opener only when the "launch_urls" setting
    // is on, and only for http and https links (a market: or file: link has nothing to open here).
    static void OpenURL(std::string_view url);
    static std::vector<std::string> OpenedURLs();
    static void ClearOpenedURLs();

    // The device language's English name ("English", "German", ...; "Unknown" when not known), from
    // LC_ALL, LC_MESSAGES or LANG, unless set.
    static std::string SystemLanguage();
    static void SetSystemLanguage(std::string name);                 // empty: back to the environment
    static std::string LanguageFromLocale(std::string_view locale);  // "de_DE.UTF-8" -> "German"

    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Pause and resume as the device reports them. A change raises every listener with the new state
    // (true = paused), in subscription order; pausing then saves the preference store.
    using PauseListener = std::function<void(bool paused)>;
    using QuitListener = std::function<void()>;
    static std::uint64_t AddPauseListener(PauseListener listener);
    static std::uint64_t AddQuitListener(QuitListener listener);
    static void RemoveListener(std::uint64_t token);  // either kind; unknown tokens are ignored
    static void SetPaused(bool paused);
    static bool IsPaused();

    static int ScreenWidth();
    static int ScreenHeight();
    static void SetScreenSize(int width, int height);

    // Back to the state of a fresh process (tests).
    static void Reset();
};

}  // namespace engine

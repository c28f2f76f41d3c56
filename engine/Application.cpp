/*
 * Keeps the process-wide application state (identity, paths, language, reachability, screen size,
 * pause and quit flags, listeners) in one object behind one mutex. Start checks the options and
 * settings and fills in part of it; the getters then hand out copies taken under the lock. Quit
 * merely raises a flag, while Shutdown runs the quit listeners and saves the preferences.
 * SetPaused and Shutdown call listeners from a copy of the list with the mutex released, because
 * it is not recursive and a listener may call back into Application.
 */
#include "engine/Application.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"

namespace engine {
namespace {

// Pause and quit listeners share one list and one token sequence, so RemoveListener needs no more
// than the token. The callers test the function they want and skip entries where it is empty.
struct Listener {
    std::uint64_t token;
    Application::PauseListener pause;  // one of the two is set
    Application::QuitListener quit;
};

// Everything beside the mutex is read and written with the mutex held. A function that holds it
// must not call another Application function that locks, or the thread deadlocks on itself.
struct AppState {
    std::mutex mutex;
    std::string version, identifier, productName;
    std::string dataPath, assetsPath;
    bool launchUrls = false;
    bool quitRequested = false;
    std::vector<std::string> openedUrls;
    std::string language;  // set by tests or the driver; empty: from the environment
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::vector<Listener> listeners;
    // Starts at 1, so 0 is never handed out as a token.
    std::uint64_t nextToken = 1;
    bool paused = false;
    int screenWidth = 1280, screenHeight = 720;
};

AppState& State() {
    // Allocated once and never deleted, so the state can still be used by code that runs during
    // static destruction.
    static AppState* s = new AppState();
    return *s;
}

bool HasScheme(std::string_view url, std::string_view scheme) {
    // The size test comes first so that the index of the colon is inside the URL.
    if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

// Hands the link to xdg-open without a shell, so no character of it can become a command. The
// intermediate child exits at once and is reaped here; the opener is adopted by init.
void Launch(const std::string& url) {
    // Two forks are used so that the game neither waits for the opener nor leaves a zombie behind.
    const pid_t child = ::fork();
    if (child < 0) {
        Log::Warn("application") << "cannot start the link opener";
        return;
    }
    if (child == 0) {
        if (::fork() == 0) {
            // The opener gets /dev/null for its standard streams, so it cannot read the game's
            // input or mix its output into the game's. If the device cannot be opened, it keeps
            // the inherited streams.
            const int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                ::dup2(devnull, 0);
                ::dup2(devnull, 1);
                ::dup2(devnull, 2);
            }
            // If the exec fails, control falls through to _exit, which skips the exit handlers and
            // stdio buffers copied from the parent. The failure is not reported to the game.
            char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
            ::execvp("xdg-open", argv);
        }
        ::_exit(0);
    }
    // This waits for the intermediate child, which exits right after its own fork, so the call is
    // short however long the opener runs.
    int status = 0;
    ::waitpid(child, &status, 0);
}

// Language codes (ISO 639-1, and the old ones some systems still use) to English names.
const std::map<std::string, std::string, std::less<>>& LanguageNames() {
    // Keys must be lower case, since LanguageFromLocale lowers the code before looking it up.
    // Several codes may share a name, as "he" and "iw" do.
    static const std::map<std::string, std::string, std::less<>> names = {
        {"af", "Afrikaans"},  {"ar", "Arabic"},     {"eu", "Basque"},    {"be", "Belarusian"},
        {"bg", "Bulgarian"},  {"bn", "Bengali"},    {"ca", "Catalan"},   {"zh", "Chinese"},
        {"hr", "Croatian"},   {"cs", "Czech"},      {"da", "Danish"},    {"nl", "Dutch"},
        {"en", "English"},    {"et", "Estonian"},   {"fo", "Faroese"},   {"fa", "Persian"},
        {"fil", "Filipino"},  {"tl", "Filipino"},   {"fi", "Finnish"},   {"fr", "French"},
        {"de", "German"},     {"el", "Greek"},      {"he", "Hebrew"},    {"iw", "Hebrew"},
        {"hi", "Hindi"},      {"hu", "Hungarian"},  {"is", "Icelandic"}, {"id", "Indonesian"},
        {"in", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},  {"ko", "Korean"},
        {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"ms", "Malay"},     {"mr", "Marathi"},
        {"nb", "Norwegian"},  {"nn", "Norwegian"},  {"no", "Norwegian"}, {"pl", "Polish"},
        {"pt", "Portuguese"}, {"pa", "Punjabi"},    {"ro", "Romanian"},  {"ru", "Russian"},
        {"sr", "Serbian"},    {"sk", "Slovak"},     {"sl", "Slovenian"}, {"es", "Spanish"},
        {"sw", "Swahili"},    {"sv", "Swedish"},    {"ta", "Tamil"},     {"te", "Telugu"},
        {"th", "Thai"},       {"tr", "Turkish"},    {"uk", "Ukrainian"}, {"ur", "Urdu"},
        {"vi", "Vietnamese"},
    };
    return names;
}

// Follows the POSIX precedence: LC_ALL, then the category, then LANG. A variable set to nothing
// counts as unset, so LC_ALL="" with LANG="de_DE.UTF-8" gives the latter. With none set the result
// is empty, which LanguageFromLocale turns into "Unknown".
std::string LocaleFromEnvironment() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return {};
}

}  // namespace

// All checks come before the state is touched, so a failed Start leaves the earlier values in
// place, though the data folder may already have been created. Language, listeners, pause and quit
// flags and screen size are not changed here.
Result<void> Application::Start(const Settings& settings, const ApplicationOptions& options) {
    std::string data = options.dataDir;
    if (data.empty()) {
        // The environment is consulted only when no data folder was given in the options.
        Result<std::string> d = DefaultDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
        if (!d) return Error{d.error()};
        data = *d;
    }
    while (data.size() > 1 && data.back() == '/') data.pop_back();
    // With an error code these calls report failure instead of throwing. A folder that already
    // exists is not an error; the is_directory test catches a path that is something else.
    std::error_code ec;
    std::filesystem::create_directories(data, ec);
    if (ec || !std::filesystem::is_directory(data, ec))
        return Fail("data folder " + data + ": cannot create it" + (ec ? ": " + ec.message() : ""));

    // The range is checked here because the number is cast straight to the enum below.
    const int reach = settings.GetInt("internet_reachability", 2);
    if (reach < 0 || reach > 2) return Fail("setting internet_reachability: expected 0, 1 or 2");

    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.version = settings.GetString("application_version", "1.0");
    s.identifier = settings.GetString("application_identifier");
    s.productName = settings.GetString("product_name");
    s.launchUrls = settings.GetBool("launch_urls", false);
    s.reachability = static_cast<NetworkReachability>(reach);
    s.dataPath = data;
    // The fallback is a relative path, so it depends on the working directory.
    s.assetsPath = options.assetsDir.empty() ? "assets" : options.assetsDir;
    return Ok();
}

// The returned string is built before the guard is destroyed, so the copy is made under the lock.
// The other getters rely on the same order.
std::string Application::Version() {
    std::lock_guard lock(State().mutex);
    return State().version;
}

std::string Application::Identifier() {
    std::lock_guard lock(State().mutex);
    return State().identifier;
}

std::string Application::ProductName() {
    std::lock_guard lock(State().mutex);
    return State().productName;
}

std::string Application::PersistentDataPath() {
    std::lock_guard lock(State().mutex);
    return State().dataPath;
}

std::string Application::AssetsPath() {
    std::lock_guard lock(State().mutex);
    return State().assetsPath;
}

// Takes no lock itself, because PersistentDataPath does. It is meaningful only after Start: with
// an empty data path it gives "/prefs.dat".
std::string Application::PrefsFilePath() {
    return PersistentDataPath() + "/prefs.dat";
}

// An empty XDG_DATA_HOME fails the '/' test too and falls through to HOME. With HOME="/home/u" the
// result is "/home/u/.local/share/HeroRider". Either argument may be null.
Result<std::string> Application::DefaultDataFolder(const char* xdgDataHome, const char* home) {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
    if (xdgDataHome && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/HeroRider";
    if (home && *home) return std::string(home) + "/.local/share/HeroRider";
    return Fail("data folder: neither XDG_DATA_HOME nor HOME is set; pass --data-dir");
}

// Ends nothing by itself; the flag is there for QuitRequested to report. Repeated calls are
// harmless and log once.
void Application::Quit() {
    std::lock_guard lock(State().mutex);
    if (!State().quitRequested) Log::Info("application") << "quit requested";
    State().quitRequested = true;
}

bool Application::QuitRequested() {
    std::lock_guard lock(State().mutex);
    return State().quitRequested;
}

// The preferences are saved after the listeners have run, so that values they store on quitting
// come before the save.
void Application::Shutdown() {
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(State().mutex);
        listeners = State().listeners;
    }
    for (const Listener& l : listeners)
        if (l.quit) l.quit();
    (void)PlayerPrefs::Save();  // a failure is logged by the store
}

// Each link is recorded, whatever its scheme. It is launched only if the launch_urls setting is on
// and the scheme is http or https, so "mailto:x" is recorded and logged but never opened.
void Application::OpenURL(std::string_view url) {
    bool launch;
    {
        // The lock ends with this block, before Launch forks and waits, so other threads are not
        // held up by it.
        AppState& s = State();
        std::lock_guard lock(s.mutex);
        s.openedUrls.emplace_back(url);
        launch = s.launchUrls;
    }
    const bool web = HasScheme(url, "http") || HasScheme(url, "https");
    Log::Info("application") << "open URL " << url << (launch && web ? "" : " (recorded, not launched)");
    // The view need not end in a null character, which exec requires, so it is copied into a
    // string.
    if (launch && web) Launch(std::string(url));
}

std::vector<std::string> Application::OpenedURLs() {
    std::lock_guard lock(State().mutex);
    return State().openedUrls;
}

void Application::ClearOpenedURLs() {
    std::lock_guard lock(State().mutex);
    State().openedUrls.clear();
}

// A name set with SetSystemLanguage wins over the environment; setting an empty one brings the
// environment back.
std::string Application::SystemLanguage() {
    {
        std::lock_guard lock(State().mutex);
        if (!State().language.empty()) return State().language;
    }
    return LanguageFromLocale(LocaleFromEnvironment());
}

void Application::SetSystemLanguage(std::string name) {
    std::lock_guard lock(State().mutex);
    State().language = std::move(name);
}

std::string Application::LanguageFromLocale(std::string_view locale) {
    // "pt_BR.UTF-8@euro" -> "pt"; "C" and "POSIX" name no language.
    const auto end = locale.find_first_of("_.@-");
    // Without a separator, end is npos and the whole text is the code. The region is dropped, so
    // "zh_CN" and "zh_TW" both give "Chinese".
    std::string code(locale.substr(0, end));
    for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto it = LanguageNames().find(code);
    return it == LanguageNames().end() ? "Unknown" : it->second;
}

NetworkReachability Application::InternetReachability() {
    std::lock_guard lock(State().mutex);
    return State().reachability;
}

void Application::SetInternetReachability(NetworkReachability reachability) {
    std::lock_guard lock(State().mutex);
    State().reachability = reachability;
}

std::uint64_t Application::AddPauseListener(PauseListener listener) {
    std::lock_guard lock(State().mutex);
    const std::uint64_t token = State().nextToken++;
    State().listeners.push_back({token, std::move(listener), {}});
    return token;
}

std::uint64_t Application::AddQuitListener(QuitListener listener) {
    std::lock_guard lock(State().mutex);
    const std::uint64_t token = State().nextToken++;
    State().listeners.push_back({token, {}, std::move(listener)});
    return token;
}

// An unknown or already removed token matches nothing and is ignored.
void Application::RemoveListener(std::uint64_t token) {
    std::lock_guard lock(State().mutex);
    std::erase_if(State().listeners, [&](const Listener& l) { return l.token == token; });
}

void Application::SetPaused(bool paused) {
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(State().mutex);
        // Setting the state it already has does nothing: no listener is called and nothing is
        // saved.
        if (State().paused == paused) return;
        // Changed before the listeners run, so IsPaused called from one of them already gives the
        // new value.
        State().paused = paused;
        // A listener added during the round is not in this copy and first hears of the next
        // change.
        listeners = State().listeners;
    }
    Log::Info("application") << (paused ? "paused" : "resumed");
    // Listeners run without the lock, so they may subscribe or unsubscribe; one removed by an
    // earlier listener of the same round is not called.
    for (const Listener& l : listeners) {
        if (!l.pause) continue;
        bool live;
        {
            // The lock is held for the lookup alone and is released before the call below.
            std::lock_guard lock(State().mutex);
            live = std::any_of(State().listeners.begin(), State().listeners.end(),
                               [&](const Listener& x) { return x.token == l.token; });
        }
        // The function called is the one in the copy, so a listener that removes itself does not
        // destroy the function it is running in.
        if (live) l.pause(paused);
    }
    // Saved on pausing, not on resuming, and after the listeners have had their turn to store
    // values.
    if (paused) (void)PlayerPrefs::Save();  // a failure is logged by the store
}

bool Application::IsPaused() {
    std::lock_guard lock(State().mutex);
    return State().paused;
}

int Application::ScreenWidth() {
    std::lock_guard lock(State().mutex);
    return State().screenWidth;
}

int Application::ScreenHeight() {
    std::lock_guard lock(State().mutex);
    return State().screenHeight;
}

// Sizes below 1 become 1, so code that divides by width or height never meets a zero: (0, -5) is
// stored as 1 by 1.
void Application::SetScreenSize(int width, int height) {
    std::lock_guard lock(State().mutex);
    State().screenWidth = width > 0 ? width : 1;
    State().screenHeight = height > 0 ? height : 1;
}

// Puts back the initial values of AppState, which are repeated here and must be kept in step with
// it. The token counter is left running, so a token from before the reset cannot remove a listener
// added after it.
void Application::Reset() {
    AppState& s = State();
    std::lock_guard lock(s.mutex);
    s.version.clear();
    s.identifier.clear();
    s.productName.clear();
    s.dataPath.clear();
    s.assetsPath.clear();
    s.launchUrls = false;
    s.quitRequested = false;
    s.openedUrls.clear();
    s.language.clear();
    s.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    s.listeners.clear();
    s.paused = false;
    s.screenWidth = 1280;
    s.screenHeight = 720;
}

}  // namespace engine

#include "Game.h"

#include "app/StandIns.h"

#include <chrono>
#include <filesystem>
#include "app/BackKey.h"

#include "app/StandIns.h"
#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/EngineSystems.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneDocument.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/model/ModelLibrary.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/MaterialLibrary.h"
#include "engine/text/FontLibrary.h"
#include "engine/web/WebSystem.h"
#include "sdk/StartupCeiling.h"
#include "services/GameDataHandler.h"
#include "services/GameDataWriter.h"

using namespace engine;

namespace {

bool HasAssets(const std::filesystem::path& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / "scenes" / "BaseScene.json", ec);
}

// Without --assets the game uses ./assets, or else the assets folder beside the program or in one of
// the folders above it (a build tree sits inside the source tree), so build/release/app/herorider runs
// from any folder.
Result<std::string> FindAssets(const std::string& given) {
    if (!given.empty()) {
        if (HasAssets(given)) return given;
        return Fail("--assets " + given + ": no game assets there (scenes/BaseScene.json is missing)");
    }
    if (HasAssets("assets")) return std::string("assets");
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
    for (int up = 0; !ec && up < 5 && !dir.empty(); ++up, dir = dir.parent_path()) {
        if (HasAssets(dir / "assets")) return (dir / "assets").string();
        if (dir == dir.parent_path()) break;
    }
    return Fail("no game assets in " + std::filesystem::absolute("assets").string() +
                " nor beside the program: run from the source folder or pass --assets DIR");
}

}  // namespace

Game::Game(const Options& options) : options_(options) {}

Game::~Game() {
    Shutdown();
}

Result<void> Game::Start(char** environment) {
    auto found = FindAssets(options_.assetsDir);
    if (!found) return Error{found.error()};
    const std::string assets = *found;
    // The start-up scene hands over to the menu, the next scene of the build, a few frames later: its
    // document is parsed on another thread meanwhile.
    AudioClipLibrary::SetRoot(assets);  // clips named by scenes are read from <assets>/clips
    if (BuildOrder().size() > 1) prefetch_ = std::make_unique<DocumentPrefetch>(assets, BuildOrder()[1]);
    // The assets' own settings are optional; a file named on the command line must be there.
    std::string settingsFile = options_.settingsFile;
    if (settingsFile.empty()) {
        settingsFile = assets + "/settings.json";
        if (!std::filesystem::exists(settingsFile)) settingsFile.clear();
    } else if (!std::filesystem::is_regular_file(settingsFile)) {
        return Fail("--settings " + settingsFile + ": no such file");
    }
    auto settings = Settings::Load(settingsFile, environment, options_.overrides);
    if (!settings) return Error{settings.error()};
    Settings::Current() = *settings;
    // Every limit is checked before anything starts, so a bad value stops the run with its range
    // instead of turning a working server into an offline start.
    WebSettings web = WebSystem::Instance().Settings();
    const Settings& set = Settings::Current();
    struct Limit {
        const char* key;
        double* value;
        double lo, hi;
    };
    double logMaxBytes = static_cast<double>(Log::kDefaultMaxFileBytes);
    double startupCeiling = sdk::StartupCeiling::kDefaultSeconds;  // read again by the facade
    const Limit limits[] = {
        {"web_connect_timeout_seconds", &web.connectTimeoutSeconds, 0.1, 600},
        {"web_stall_seconds", &web.stallSeconds, 1, 3600},
        {"web_ceiling_seconds", &web.ceilingSeconds, 0.1, 86400},
        {"log_max_bytes", &logMaxBytes, 4096, 1e9},
        {"startup_ceiling_seconds", &startupCeiling, 0.5, 60},
    };
    for (const Limit& l : limits) {
        auto v = set.GetNumberInRange(l.key, *l.value, l.lo, l.hi);
        if (!v) return Error{v.error()};
        *l.value = *v;
    }
    web.caFile = set.GetString("web_ca_file", web.caFile);

    if (auto r = Application::Start(Settings::Current(), {options_.dataDir, assets}); !r) return r;
    Log::SetFile(Application::PersistentDataPath() + "/log.txt", static_cast<std::uintmax_t>(logMaxBytes));
    PlayerPrefs::Open(Application::PrefsFilePath());
    // The looks of meshes and skies; a bad file fails the start like a bad scene does.
    if (std::filesystem::exists(assets + "/materials.json"))
        if (auto r = MaterialLibrary::Load(assets + "/materials.json"); !r) return r;

    if (!options_.clock.empty()) {
        std::string text = options_.clock;
        if (text.size() == 19 && text[10] == 'T') text[10] = ' ';
        auto t = DeviceClock::ParseLocal(text);
        if (!t)
            return Fail("--clock " + options_.clock + ": expected a local time such as 2024-03-07T20:00:00");
        DeviceClock::Set(*t);
    }

    WebSystem::Instance().Configure(web);
    // A device with a network probes it in the first frame: curl's set-up runs meanwhile.
    if (Application::InternetReachability() != NetworkReachability::NotReachable)
        WebSystem::Instance().WarmUp();
    // The faces texts are drawn with: a folder of font files and the face a text without one uses.
    text::FontLibrary::Instance().SetFolder(set.GetString("font_folder", text::FontLibrary::kDefaultFolder));
    text::FontLibrary::Instance().SetDefaultFace(set.GetString("font_face", text::FontLibrary::kDefaultFace));
    // Titles' face ("font:Display"), a file of its own outside the folder.
    text::FontLibrary::Instance().SetFaceFile(
        text::FontLibrary::kDisplayFace,
        set.GetString("display_font", text::FontLibrary::kDefaultDisplayFile));
    if (!options_.systemLanguage.empty()) Application::SetSystemLanguage(options_.systemLanguage);

    // The player-data file is synced to the disk on every save; the game's frames do not wait for it.
    services::GameDataHandler::writeInBackground = true;
    RegisterAllComponents(registry_);
    Time::Reset();
    world_ = std::make_unique<World>(registry_);
    InstallEngineSystems(*world_);
    herorider::InstallBackKey(*world_);  // after input, so Escape's press of this frame is seen
    scenes_ = std::make_unique<SceneManager>(*world_, assets, BuildOrder());
    driver_ = std::make_unique<Driver>(*world_, *scenes_, static_cast<float>(options_.dt));
    driver_->stepFrame = [this](float dt) { Step(dt); };
    driver_->AddInputCommands();
    driver_->teleporter = [](GameObject& go, Vector3 p, std::optional<Quaternion> r) { Teleport(go, p, r); };
    AddStatsCommand(*driver_, stats_);
    InstallStandIns(*world_, driver_.get());
    ModelLibrary::SetRoot(assets);  // models are read from <assets>/models
    world_->AddFrameHook(FramePhase::EndOfFrame, [] { (void)PlayerPrefs::SaveIfChanged(); });
    Application::AddPauseListener([this](bool paused) { world_->ApplicationPause(paused); });
    Application::AddQuitListener([this] { world_->ApplicationQuit(); });

    if (auto r = scenes_->LoadSceneNow(BuildOrder().front()); !r) return r;
    return Ok();
}

void Game::Step(float dt) {
    // A set device clock follows the frames, so a headless run reads the same dates every time.
    if (DeviceClock::IsSet()) DeviceClock::Advance(dt);
    const auto start = std::chrono::steady_clock::now();
    world_->Step(dt);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    stats_.steps.Add(ms);
    // In a window a frame is measured present to present (the window's loop adds it).
    if (!stats_.renderer || !stats_.renderer->HasWindow()) stats_.frames.Add(ms);
}

void Game::Shutdown() {
    if (shutDown_ || !world_) return;
    shutDown_ = true;
    Application::Shutdown();
    // The quit's save went to the writer's thread: the program ends only once it is on the disk.
    services::GameDataWriter::Instance().Flush();
}

/*
 * Keeps the in-house ad picture and the more-games files on disk up to date. Initialize decides
 * whether the picture is due: if so, DownLoadAd starts a transfer whose completion records the
 * package and tells the facade; if not, the facade is told at once. The more-games pass runs apart
 * from this, creating one download task per configured package when the stored version differs.
 * Both sides leave their state in members that IsBusy reads.
 */
#include "sdk/VelmoraAdHandler_Velmora.h"

#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/web/FileDownload.h"
#include "platform/ports/StoreLinks.h"
#include "sdk/DownloadMiniGamesTask.h"
#include "sdk/InHouseAdFiles.h"
#include "sdk/PluginManager.h"
#include "sdk/ServerDataHandler.h"
#include "services/GameConstants_Velmora.h"
#include "services/GameDataHandler.h"

namespace sdk {

namespace {
constexpr const char* kLog = "in-house ad";

bool Reachable() {
    return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}

bool Portrait() {
    // Without a facade the answer is false, so the landscape files are chosen.
    return PluginManager::Instance && PluginManager::Instance->isPotraitGame;
}

void TellFacade() {
    if (PluginManager::Instance) PluginManager::Instance->OnVelmoraAdLoaded();
}
}  // namespace

VelmoraAdHandler_Velmora* VelmoraAdHandler_Velmora::Instance = nullptr;

// Constructor and destructor are defined here, where DownloadMiniGamesTask is a complete type,
// because destroying the owned tasks needs it.
VelmoraAdHandler_Velmora::VelmoraAdHandler_Velmora() = default;
VelmoraAdHandler_Velmora::~VelmoraAdHandler_Velmora() = default;

void VelmoraAdHandler_Velmora::Register(engine::Registry& r) {
    r.Class<VelmoraAdHandler_Velmora>("VelmoraAdHandler_Velmora")
        .Field("isIntialized", &VelmoraAdHandler_Velmora::isIntialized)
        .Operation("Initialize", &VelmoraAdHandler_Velmora::Initialize)
        .Operation("DownLoadAd", &VelmoraAdHandler_Velmora::DownLoadAd)
        .Operation("DownloadMiniMoreGames", &VelmoraAdHandler_Velmora::DownloadMiniMoreGames)
        .Operation("DownloadNewImage", &VelmoraAdHandler_Velmora::DownloadNewImage);
    r.Static("VelmoraAdHandler_Velmora.Instance", &VelmoraAdHandler_Velmora::Instance);
}

void VelmoraAdHandler_Velmora::Awake() {
    Instance = this;
}

void VelmoraAdHandler_Velmora::OnDestroy() {
    // The completion callback holds a raw pointer to this handler, so the transfer is aborted
    // before the handler goes.
    if (download_) download_->Abort();
    download_.reset();
    tasks_.clear();
    if (Instance == this) Instance = nullptr;
}

bool VelmoraAdHandler_Velmora::IsBusy() const {
    // creatingTasks_ covers the frames between two tasks, when those created so far may be done
    // while others are still to come.
    if (download_ || creatingTasks_) return true;
    for (const auto& task : tasks_)
        if (!task->IsDone()) return true;
    return false;
}

std::string VelmoraAdHandler_Velmora::PictureFile() {
    return inhouse::DataFile("velmora_ad.jpg");
}

engine::Coroutine VelmoraAdHandler_Velmora::Initialize() {
    ServerDataHandler* config = ServerDataHandler::Instance;
    const std::string package = config ? config->CommonData.MenuAd.VelmoraAd.PackageName : std::string();
    // These are the same two keys that RecordDownload writes after a successful transfer; the
    // pairs have to match, or the check would not see what was recorded.
    if (inhouse::IsRefreshDue(services::GameConstants_Velmora::PreviousAdPkg,
                              services::GameConstants_Velmora::MENUAD_DOWNLOADED, package,
                              engine::DeviceClock::LocalNow())) {
        // Returns before the transfer ends, so the end of this coroutine does not mean that the
        // new picture has arrived.
        DownLoadAd();
    } else {
        isIntialized = true;
        TellFacade();  // the cached picture stays
    }
    co_await engine::NextFrame{};
}

void VelmoraAdHandler_Velmora::DownLoadAd() {
    // Offline there is nothing to fetch, so the handler counts as initialised and the facade goes
    // on without waiting.
    if (!Reachable()) {
        isIntialized = true;
        TellFacade();
        return;
    }
    if (download_) return;  // one download at a time
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (!config) return;
    const Velmora& ad = config->CommonData.MenuAd.VelmoraAd;
    // A configured link may begin with "{server_url}", so the web address check below is made on
    // the result of ConfiguredAddress and not on the raw text.
    const std::string url = inhouse::ConfiguredAddress(Portrait() ? ad.Portrait_Link : ad.Landscape_Link);
    if (!ports::IsValidPackageName(ad.PackageName)) {
        engine::Log::Warn(kLog) << "promoted app \"" << ad.PackageName
                                << "\" is not a package name; no download";
        return;
    }
    if (!inhouse::IsWebAddress(url)) {
        engine::Log::Warn(kLog) << "picture address is not http(s): \"" << url << "\"; no download";
        return;
    }
    // Remembered at the start, so the record names the app this picture was fetched for even if
    // the configuration changes during the transfer.
    downloadPackage_ = ad.PackageName;
    download_ = engine::FileDownload::Start(url, PictureFile(), inhouse::PictureCeilingBytes(),
                                            [this](engine::FileDownload& sender, const std::string& error) {
                                                OnAdDownLoadCompleted(sender, error);
                                            });
}

void VelmoraAdHandler_Velmora::OnAdDownLoadCompleted(engine::FileDownload& sender, const std::string& error) {
    // Cleared on success and failure alike; otherwise the one-at-a-time check would turn away each
    // later DownLoadAd.
    download_.reset();
    if (!error.empty()) {
        // The old picture and the stored keys stay; the start-up goes on through its other paths.
        engine::Log::Warn(kLog) << "picture download from " << sender.Url() << " failed: " << error;
        return;
    }
    inhouse::RecordDownload(services::GameConstants_Velmora::PreviousAdPkg,
                            services::GameConstants_Velmora::MENUAD_DOWNLOADED, downloadPackage_,
                            engine::DeviceClock::LocalNow());
    isIntialized = true;
    TellFacade();
}

std::pair<std::string, std::string> VelmoraAdHandler_Velmora::MoreGamesLinks(const std::string& folder,
                                                                             const std::string& pkg,
                                                                             bool portrait) {
    // The last segment of the package names the files: "com.herorider.trainrush" gives
    // "trainrush.jpg" in portrait or "trainrush_L.jpg" in landscape, and "trainrush_I.png" as the
    // icon for both. A name without a dot is used whole. The folder has to end in a slash, since
    // none is added.
    const auto dot = pkg.rfind('.');
    const std::string key = dot == std::string::npos ? pkg : pkg.substr(dot + 1);
    return {folder + key + (portrait ? ".jpg" : "_L.jpg"), folder + key + "_I.png"};
}

void VelmoraAdHandler_Velmora::StartMoreGamesIfNewer() {
    if (moreGamesStarted_) return;
    ServerDataHandler* config = ServerDataHandler::Instance;
    services::GameDataHandler* data = services::GameDataHandler::Instance;
    if (!PluginManager::Instance || !PluginManager::Instance->isInternetAvailable || !config || !data ||
        !data->GameData)
        return;
    // Any difference starts a pass, not only a higher number: with 3 stored, a configured 1 starts
    // one too.
    if (config->CommonData.MiniMoreGames.version == data->GameData->miniMoregamesVersion) return;
    // Set only after the checks, so a call made before the services are ready can be repeated.
    // Once set, later calls on this handler do nothing, however the pass ends.
    moreGamesStarted_ = true;
    StartCoroutine(DownloadMiniMoreGames());
}

engine::Coroutine VelmoraAdHandler_Velmora::DownloadMiniMoreGames() {
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (!config) co_return;
    const MiniMoreGames set = config->CommonData.MiniMoreGames;  // a copy: the pass outlives any reload
    // Drops tasks left from an earlier pass or from DownloadNewImage, finished or not.
    tasks_.clear();
    auto pass = MoreGamesPass::Begin(set.miniGamesPkg, set.version);
    const std::string folder = inhouse::ConfiguredAddress(set.folderLocation);
    // Stays true over the whole loop, which creates one task per frame: three packages take three
    // frames.
    creatingTasks_ = true;
    for (std::size_t i = 0; i < set.miniGamesPkg.size(); ++i) {
        auto [picture, icon] = MoreGamesLinks(folder, set.miniGamesPkg[i], Portrait());
        tasks_.push_back(std::make_unique<DownloadMiniGamesTask>(picture, icon, set.miniGamesPkg[i],
                                                                 static_cast<int>(i), pass));
        co_await engine::NextFrame{};
    }
    creatingTasks_ = false;
}

// The strings are taken by value, so the coroutine owns them whenever its body runs and can move
// them into the task.
engine::Coroutine VelmoraAdHandler_Velmora::DownloadNewImage(std::string link, std::string icon,
                                                             std::string pkg, int fileIndex) {
    // A single entry outside a pass: its files are saved, the record is left as it is.
    tasks_.push_back(std::make_unique<DownloadMiniGamesTask>(std::move(link), std::move(icon), std::move(pkg),
                                                             fileIndex, nullptr));
    co_await engine::NextFrame{};
}

}  // namespace sdk

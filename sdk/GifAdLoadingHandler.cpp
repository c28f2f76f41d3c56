/*
 * Decides whether the cached promotion video is still current, fetches it when it is not, and
 * reports a usable file to the facade. DownloadGifAd compares the stored package and date with
 * today's config and either reports at once or calls DownLoadAd. That checks the network, the
 * config, the package name and the address before it starts one background download, whose end
 * arrives in OnAdDownLoadCompleted. The package and date are recorded after a successful download,
 * so the next check builds on what was really fetched.
 */
#include "sdk/GifAdLoadingHandler.h"

#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/web/FileDownload.h"
#include "platform/ports/StoreLinks.h"
#include "sdk/InHouseAdFiles.h"
#include "sdk/PluginManager.h"
#include "sdk/ServerDataHandler.h"
#include "services/GameConstants_Velmora.h"

namespace sdk {

namespace {
constexpr const char* kLog = "in-house video";

void TellFacade() {
    if (PluginManager::Instance) PluginManager::Instance->OnGifAdLoaded();
}
}  // namespace

GifAdLoadingHandler* GifAdLoadingHandler::Instance = nullptr;

void GifAdLoadingHandler::Register(engine::Registry& r) {
    r.Class<GifAdLoadingHandler>("GifAdLoadingHandler")
        .Field("isDownloaded", &GifAdLoadingHandler::isDownloaded)
        .Operation("DownloadGifAd", &GifAdLoadingHandler::DownloadGifAd)
        .Operation("DownLoadAd", &GifAdLoadingHandler::DownLoadAd);
    r.Static("GifAdLoadingHandler.Instance", &GifAdLoadingHandler::Instance);
}

void GifAdLoadingHandler::Awake() {
    Instance = this;
    isDownloaded = false;
}

void GifAdLoadingHandler::OnDestroy() {
    // The completion callback holds a bare `this`, so the transfer is aborted before the component
    // goes.
    if (download_) download_->Abort();
    download_.reset();
    if (Instance == this) Instance = nullptr;
}

std::string GifAdLoadingHandler::VideoFile() {
    return inhouse::DataFile("velmora_gif_ad.mp4");
}

engine::Coroutine GifAdLoadingHandler::DownloadGifAd() {
    ServerDataHandler* config = ServerDataHandler::Instance;
    // A copy, empty without a config; a recorded package then counts as changed and the choice
    // falls to DownLoadAd.
    const std::string package = config ? config->CommonData.GifAd.gamePackage : std::string();
    if (inhouse::IsRefreshDue(services::GameConstants_Velmora::PreviousGifAdPkg,
                              services::GameConstants_Velmora::GifAD_DOWNLOADED, package,
                              engine::DeviceClock::LocalNow()))
        DownLoadAd();
    else
        TellFacade();  // the cached file is used
    // The decision is already made here; a started download goes on through its callback, not
    // through this coroutine.
    co_await engine::NextFrame{};
}

void GifAdLoadingHandler::DownLoadAd() {
    // Offline, the facade is told anyway so that a file from an earlier run can play. If there is
    // none, the panel's player refuses the file and the panel hides itself.
    if (engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable) {
        TellFacade();
        return;
    }
    // One transfer at a time: the pointer is cleared when the download completes or the component
    // is destroyed.
    if (download_) return;
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (!config) return;
    const GifAd& ad = config->CommonData.GifAd;
    if (ad.gameGifLink.empty() && ad.gamePackage.empty()) return;  // no video promoted
    const std::string url = inhouse::ConfiguredAddress(ad.gameGifLink);
    if (!ports::IsValidPackageName(ad.gamePackage)) {
        engine::Log::Warn(kLog) << "promoted app \"" << ad.gamePackage
                                << "\" is not a package name; no download";
        return;
    }
    if (!inhouse::IsWebAddress(url)) {
        engine::Log::Warn(kLog) << "video address is not http(s): \"" << url << "\"; no download";
        return;
    }
    // Kept from the start of the transfer, so the file is recorded under the package it was
    // fetched for even if the config changes meanwhile.
    downloadPackage_ = ad.gamePackage;
    download_ = engine::FileDownload::Start(url, VideoFile(), inhouse::VideoCeilingBytes(),
                                            [this](engine::FileDownload& sender, const std::string& error) {
                                                OnAdDownLoadCompleted(sender, error);
                                            });
}

void GifAdLoadingHandler::OnAdDownLoadCompleted(engine::FileDownload& sender, const std::string& error) {
    // Cleared on success and failure alike, otherwise the guard in DownLoadAd would block every
    // later attempt.
    download_.reset();
    if (!error.empty()) {
        engine::Log::Warn(kLog) << "video download from " << sender.Url() << " failed: " << error;
        // Nothing is recorded on failure, so the next refresh check still judges by the old
        // package and date.
        return;
    }
    inhouse::RecordDownload(services::GameConstants_Velmora::PreviousGifAdPkg,
                            services::GameConstants_Velmora::GifAD_DOWNLOADED, downloadPackage_,
                            engine::DeviceClock::LocalNow());
    TellFacade();
}

}  // namespace sdk

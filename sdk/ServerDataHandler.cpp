/*
 * Runs the base configuration load as one coroutine. The asset copy is read only when the download
 * was not tried or got no answer, and text from either source goes through the same parsing step.
 * If parsing fails, the record already in BaseData is carried forward. The facade supplies the
 * online flag and the address, and is told at the end unless this handler was destroyed during a
 * wait.
 */
#include "sdk/ServerDataHandler.h"

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Refs.h"
#include "engine/Registry.h"
#include "engine/json/Record.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"
#include "sdk/PluginManager.h"
#include "sdk/StartupCeiling.h"

namespace sdk {
namespace {
constexpr const char* kLog = "ServerData";
}

ServerDataHandler* ServerDataHandler::Instance = nullptr;

void ServerDataHandler::Register(engine::Registry& r) {
    // These strings are the names other code looks members up by, so their spelling has to stay
    // even if a C++ member is renamed.
    r.Class<ServerDataHandler>("ServerDataHandler")
        .Field("CommonData", &ServerDataHandler::CommonData)
        .Field("BaseData", &ServerDataHandler::BaseData)
        .Field("isInitilized", &ServerDataHandler::isInitilized)
        .Field("CommomDataFileName", &ServerDataHandler::CommomDataFileName)
        .Field("BaseDataFileName", &ServerDataHandler::BaseDataFileName)
        .Operation("LoadServerData", &ServerDataHandler::LoadServerData);
    r.Static("ServerDataHandler.Instance", &ServerDataHandler::Instance);
}

void ServerDataHandler::Awake() {
    Instance = this;
}

void ServerDataHandler::OnDestroy() {
    // A handler that woke later may have taken over Instance; destroying the older one must not
    // clear it.
    if (Instance == this) Instance = nullptr;
}

std::filesystem::path ServerDataHandler::BuiltInCopyPath() const {
    return engine::Application::AssetsPath() + "/" + BaseDataFileName + ".txt";
}

bool ServerDataHandler::ApplyDocument(const std::string& text, const std::string& source) {
    // The type is written ::sdk::BaseData because inside this class the plain name means the
    // member.
    auto loaded = engine::RecordFromText<::sdk::BaseData>(text);
    if (!loaded) {
        // What start-up needs is a base record and one call of OnServerDataLoaded: the scene's record
        // is a complete one, so it stays.
        engine::Log::Error(kLog) << source << " is not a base configuration document (" << loaded.error()
                                 << "); keeping the configuration the game started with";
        return false;
    }
    // Assigned only once the whole text has parsed, so a bad document cannot leave a half-filled
    // record.
    BaseData = std::move(*loaded);
    return true;
}

void ServerDataHandler::ApplyFixedAdSetup(::sdk::BaseData& data) {
    data.InterstitialAdsShowingType = ADSHOWINGTYPE::BACKUP_ROTATIONAL;
    data.RewardedAdsShowingType = ADSHOWINGTYPE::BACKUP_ROTATIONAL;
    data.BackupRotationalInterstitialAdsCount = 2;
    data.BackupRotationalRewardedAdsCount = 2;
    // Replaces the list instead of adding to it: a document's {VUNGLE, UNITY, ADMOB} becomes four
    // ADMOB entries.
    data.InterstitialAds = std::vector<ADS>(4, ADS::ADMOB);
    data.RewardVideoAds = std::vector<ADS>(4, ADS::ADMOB);
    data.isBannerAdAvailable = true;
    data.isMiniBannerAdAvailable = true;
    data.isAdaptiveBannerAdAvailable = true;
}

engine::Coroutine ServerDataHandler::LoadServerData() {
    // The step runs on the facade, so this handler could go while it waits; every step after a wait
    // checks that it is still there.
    engine::Ref<ServerDataHandler> self(this);
    PluginManager* facade = PluginManager::Instance;
    std::shared_ptr<engine::WebRequest> download;
    bool needBuiltIn = true;
    if (facade && facade->isInternetAvailable) {
        // The limit is what start-up has left at this moment: with a budget of 8 s and 3 s already
        // spent, the request gets 5 s.
        download = engine::WebRequest::Get(engine::WebSystem::Instance(), facade->BaseDataURL,
                                           StartupCeiling::Remaining());
        co_await download;
        if (!self) co_return;
        // Any answer counts, whatever its status: a server error page that carries the document is used.
        if (download->HasResponse()) {
            ApplyDocument(download->Text(), "the downloaded configuration");
            // Cleared even when ApplyDocument returns false: an answer that does not parse keeps
            // the current record and does not lead to the built-in copy.
            needBuiltIn = false;
        }
    }
    if (needBuiltIn) {
        auto builtIn = engine::WebRequest::GetFile(engine::WebSystem::Instance(), BuiltInCopyPath());
        co_await builtIn;
        if (!self) co_return;
        if (builtIn->HasResponse())
            ApplyDocument(builtIn->Text(), "the built-in configuration copy " + BaseDataFileName + ".txt");
        else
            engine::Log::Error(kLog) << "the built-in configuration copy " << BaseDataFileName
                                     << ".txt could not be read: " << builtIn->Error();
    }
    if (download) download->Dispose();
    co_await engine::NextFrame{};
    if (!self) co_return;
    ApplyFixedAdSetup(BaseData);
    // Set before the call below, so the facade already sees loading as finished when it goes on.
    isInitilized = true;
    // Instance is read again because the facade fetched at the top may have been replaced or
    // destroyed during the waits.
    if (PluginManager::Instance) PluginManager::Instance->OnServerDataLoaded();
}

}  // namespace sdk

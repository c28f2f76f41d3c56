#include "sdk/StartupAdHandOff.h"

#include "engine/ByName.h"
#include "engine/GameObject.h"
#include "sdk/GifAdLoadingHandler.h"
#include "sdk/MenuAdHandler_Velmora.h"
#include "sdk/PluginManager.h"
#include "sdk/VelmoraAdHandler_Velmora.h"

namespace sdk {

bool HandOverToStartupAd(PluginManager& facade) {
    if (VelmoraAdHandler_Velmora* loader = VelmoraAdHandler_Velmora::Instance) {
        // The picture fetched now is the one the next run shows: this run's start-up does not wait on it.
        if (facade.isInternetAvailable) loader->StartCoroutine(loader->Initialize());
        loader->StartMoreGamesIfNewer();
    }
    // Offline it reports a video left by an earlier run as ready.
    if (GifAdLoadingHandler* video = GifAdLoadingHandler::Instance)
        video->StartCoroutine(video->DownloadGifAd());
    auto* handler = static_cast<MenuAdHandler_Velmora*>(engine::ByName::FindAny("MenuAdHandler_Velmora"));
    if (!handler) return false;
    handler->gameObject().SetActive(true);
    return true;
}

}  // namespace sdk

/*
 * Runs the promotion video's panel from the moment it is enabled to the tap that opens the store
 * page. OnEnable starts the VideoPlayer coroutine if the loader has marked the file ready, and
 * otherwise hides the parent object unless the video was already started here. The coroutine
 * prepares the player, polls it, and ends by playing the video, by hiding the panel, or quietly if
 * the player is gone. File state comes from GifAdLoadingHandler and the promoted app from
 * ServerDataHandler, both through their static instances.
 */
#include "sdk/GifAdShowingHandler.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "platform/ports/Port.h"
#include "platform/ports/StoreLinks.h"
#include "platform/ports/StorePort.h"
#include "sdk/GifAdLoadingHandler.h"
#include "sdk/ServerDataHandler.h"

namespace sdk {

namespace {
constexpr const char* kLog = "in-house video";

bool VideoReady() {
    return GifAdLoadingHandler::Instance != nullptr && GifAdLoadingHandler::Instance->isDownloaded;
}

// Points into the live config rather than a copy; callers here use it at once and do not hold it
// across a wait.
const GifAd* Promoted() {
    return ServerDataHandler::Instance ? &ServerDataHandler::Instance->CommonData.GifAd : nullptr;
}
}  // namespace

GifAdShowingHandler* GifAdShowingHandler::Instace = nullptr;

void GifAdShowingHandler::Register(engine::Registry& r) {
    r.Class<GifAdShowingHandler>("GifAdShowingHandler")
        .Field("board", &GifAdShowingHandler::board)
        .Field("videoPlayer", &GifAdShowingHandler::videoPlayer)
        .Field("GameName", &GifAdShowingHandler::GameName)
        .Field("isLoaded", &GifAdShowingHandler::isLoaded)
        .Operation("VideoPlayer", &GifAdShowingHandler::VideoPlayer)
        .Operation("showAd", &GifAdShowingHandler::showAd)
        .Operation("HideAd", &GifAdShowingHandler::HideAd)
        .Operation("onClick", &GifAdShowingHandler::onClick);
    r.Static("GifAdShowingHandler.Instace", &GifAdShowingHandler::Instace);
}

void GifAdShowingHandler::Awake() {
    Instace = this;
}

void GifAdShowingHandler::OnDestroy() {
    // A newer panel may have taken the slot already, and its entry must stay.
    if (Instace == this) Instace = nullptr;
}

engine::GameObject* GifAdShowingHandler::Parent() const {
    engine::Transform* p = gameObject().transform().parent();
    return p ? &p->gameObject() : nullptr;
}

// The object around the board image, scaled to hide and show the picture; null without a board or
// without a parent. It is found apart from Parent(), which is switched on and off as a whole.
engine::GameObject* GifAdShowingHandler::BoardParent() const {
    engine::RawImage* image = board.Get();
    engine::Transform* p = image ? image->gameObject().transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

void GifAdShowingHandler::OnEnable() {
    if (VideoReady()) {
        StartCoroutine(VideoPlayer());
    } else if (!isLoaded) {
        if (engine::GameObject* parent = Parent()) parent->SetActive(false);
    }
}

engine::Coroutine GifAdShowingHandler::VideoPlayer() {
    engine::VideoPlayer* player = videoPlayer.Get();
    if (!player) {
        engine::Log::Warn(kLog) << "the video panel has no video player";
        co_return;
    }
    const GifAd* ad = Promoted();
    if (engine::Text* name = GameName.Get()) name->SetText(ad ? ad->gameName : std::string());
    // The address must be set before Prepare, which works on the file it names.
    player->url = GifAdLoadingHandler::VideoFile();
    player->Prepare();
    for (;;) {
        // Fetched again on each pass, because the player may have been destroyed during the wait.
        player = videoPlayer.Get();
        if (!player) co_return;
        engine::GameObject* holder = BoardParent();
        if (player->isPrepared()) {
            if (holder) {
                // Undoes the zero scale set by an earlier pass of this loop.
                holder->transform().SetLocalScale(engine::Vector3::One());
                engine::Log::Info(kLog) << holder->name();
            }
            if (engine::RawImage* image = board.Get()) image->SetTextureName(player->OutputTexture());
            player->Play();
            isLoaded = true;
            co_return;
        }
        if (!player->isPreparing()) {
            // The player refused the file (none yet, or one it cannot play): waiting cannot help, so
            // the panel hides whole until the loader reports a file again (the facade shows it then).
            isLoaded = false;
            HideAd();
            co_return;
        }
        if (holder) holder->transform().SetLocalScale(engine::Vector3::Zero());  // hidden while it prepares
        // Started at time 5.0, the wait ends at 6.0, or sooner if the player disappears or gives
        // up preparing. Becoming prepared does not end it early, so a ready video can appear up to
        // about a second late. The 1e-9 keeps a rounding error from costing one more frame.
        const double until = engine::Time::time + 1.0;
        co_await engine::Until{[this, until] {
            engine::VideoPlayer* p = videoPlayer.Get();
            return engine::Time::time >= until - 1e-9 || !p || (!p->isPrepared() && !p->isPreparing());
        }};
    }
}

void GifAdShowingHandler::showAd() {
    if (engine::GameObject* parent = Parent()) parent->SetActive(true);
}

void GifAdShowingHandler::HideAd() {
    if (engine::GameObject* parent = Parent()) parent->SetActive(false);
}

void GifAdShowingHandler::onClick() {
    const GifAd* ad = Promoted();
    const std::string package = ad ? ad->gamePackage : std::string();
    // An unusable package name gives no link, so the tap is logged and no store page opens.
    const auto link = ports::AppPageLink(package);
    if (!link) {
        engine::Log::Warn(kLog) << "promoted app \"" << package << "\" is not a package name; no store page";
        return;
    }
    ports::Of<ports::StorePort>(gameObject().world()).OpenDeepLink(*link);
}

}  // namespace sdk

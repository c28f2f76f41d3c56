#pragma once
// Keeps the promotion video ("velmora_gif_ad.mp4") fresh: fetched again once a calendar day has passed
// or when the promoted app changes, with the start-up picture's rules. It sits on the services object,
// so its download outlives the start-up scene; the facade's OnGifAdLoaded marks the file ready.
#include <memory>
#include <string>

#include "engine/Component.h"

namespace engine {
class FileDownload;
class Registry;
}  // namespace engine

namespace sdk {

class GifAdLoadingHandler : public engine::Behaviour {
public:
    static GifAdLoadingHandler* Instance;
    bool isDownloaded = false;  // the video file is ready; set by the facade's OnGifAdLoaded

    engine::Coroutine DownloadGifAd();
    void DownLoadAd();
    void OnAdDownLoadCompleted(engine::FileDownload& sender, const std::string& error);
    static std::string VideoFile();  // data folder + "/velmora_gif_ad.mp4"
    bool IsDownloading() const { return download_ != nullptr; }

    void Awake() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    std::shared_ptr<engine::FileDownload> download_;
    std::string downloadPackage_;
};

}  // namespace sdk

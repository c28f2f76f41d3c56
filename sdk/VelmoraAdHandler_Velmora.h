#pragma once
// Keeps the start-up promotion picture ("velmora_ad.jpg") fresh — fetched again once a calendar day has
// passed or when the promoted app changes — and starts the more-games download. It sits on the services
// object, so its downloads outlive the start-up scene.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"

namespace engine {
class FileDownload;
class Registry;
}  // namespace engine

namespace sdk {

class DownloadMiniGamesTask;

class VelmoraAdHandler_Velmora : public engine::Behaviour {
public:
    static VelmoraAdHandler_Velmora* Instance;
    bool isIntialized = false;  // the picture is ready or not needed

    engine::Coroutine Initialize();
    void DownLoadAd();
    void OnAdDownLoadCompleted(engine::FileDownload& sender, const std::string& error);
    engine::Coroutine DownloadMiniMoreGames();
    engine::Coroutine DownloadNewImage(std::string link, std::string icon, std::string pkg, int fileIndex);

    // Online, with a more-games set whose version differs from the player record's: starts
    // DownloadMiniMoreGames, once a run whichever path leaves the start-up scene.
    void StartMoreGamesIfNewer();

    // The picture and icon addresses of a more-games entry: folder + key + ".jpg" (portrait) or
    // key + "_L.jpg" (landscape), and folder + key + "_I.png", key being the package's last part.
    static std::pair<std::string, std::string> MoreGamesLinks(const std::string& folder,
                                                              const std::string& pkg, bool portrait);
    static std::string PictureFile();  // data folder + "/velmora_ad.jpg"

    const std::vector<std::unique_ptr<DownloadMiniGamesTask>>& Tasks() const { return tasks_; }
    // A picture download, a more-games pass being set up, or a task of it still running.
    bool IsBusy() const;

    VelmoraAdHandler_Velmora();
    ~VelmoraAdHandler_Velmora() override;
    void Awake() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    std::shared_ptr<engine::FileDownload> download_;
    std::string downloadPackage_;
    std::vector<std::unique_ptr<DownloadMiniGamesTask>> tasks_;
    bool moreGamesStarted_ = false;
    bool creatingTasks_ = false;
};

}  // namespace sdk

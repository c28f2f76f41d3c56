/*
 * Downloads promoted games entry by entry and records the set once it is whole. Begin opens a pass
 * and clears the recorded set; a task then fetches its picture, OnPicture starts the icon, and
 * OnIcon reports to EntryDone. The pass stores packages and version in the player record when the
 * last entry is in. A task that fails or finds no network does not report, which keeps the set out
 * of the record.
 */
#include "sdk/DownloadMiniGamesTask.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/web/FileDownload.h"
#include "platform/ports/StoreLinks.h"
#include "sdk/InHouseAdFiles.h"
#include "services/GameConstants_Velmora.h"
#include "services/GameDataHandler.h"

namespace sdk {

namespace {
constexpr const char* kLog = "more-games";

bool Reachable() {
    return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}

void WriteRecord() {
    services::GameDataHandler* data = services::GameDataHandler::Instance;
    if (data && data->GameData)
        data->SetLocalData(services::GameConstants_Velmora::LocalGameDataPath, data->GameData.get());
}
}  // namespace

int DownloadMiniGamesTask::count = 0;

std::shared_ptr<MoreGamesPass> MoreGamesPass::Begin(std::vector<std::string> packages, int version) {
    auto pass = std::make_shared<MoreGamesPass>();
    // The flags are sized before the list is moved out. After the move, packages could have size
    // 0, and EntryDone would then reject every index.
    pass->complete.assign(packages.size(), false);
    pass->packages = std::move(packages);
    pass->version = version;
    services::GameDataHandler* data = services::GameDataHandler::Instance;
    // With no recorded set there is nothing to clear, and the file write is skipped.
    if (data && data->GameData && data->GameData->miniMoregames) {
        data->GameData->miniMoregames.reset();
        WriteRecord();
    }
    return pass;
}

void MoreGamesPass::EntryDone(int fileIndex) {
    if (fileIndex < 0 || static_cast<std::size_t>(fileIndex) >= complete.size()) return;
    complete[static_cast<std::size_t>(fileIndex)] = true;
    // With three entries, reports for 0 and 2 give true, false, true and stop here; the report for
    // 1 completes the set. The recorded flag keeps a repeated report from writing the record
    // again.
    if (recorded || !std::all_of(complete.begin(), complete.end(), [](bool b) { return b; })) return;
    services::GameDataHandler* data = services::GameDataHandler::Instance;
    if (!data || !data->GameData) {
        engine::Log::Warn(kLog) << "the set is complete but no player record is loaded; not recorded";
        // recorded stays false, so a repeated report can still store the set once a player record
        // is loaded.
        return;
    }
    recorded = true;
    data->GameData->miniMoregames = packages;
    data->GameData->miniMoregamesVersion = version;
    WriteRecord();
    engine::Log::Info(kLog) << "set version " << version << " recorded: " << packages.size() << " games";
}

std::string DownloadMiniGamesTask::PictureFile(int fileIndex) {
    return inhouse::DataFile("AD" + std::to_string(fileIndex) + ".jpg");
}

std::string DownloadMiniGamesTask::IconFile(int fileIndex) {
    return inhouse::DataFile("AD" + std::to_string(fileIndex) + "_I.png");
}

DownloadMiniGamesTask::DownloadMiniGamesTask(std::string link_, std::string icon_, std::string pkg_,
                                             int fileIndex_, std::shared_ptr<MoreGamesPass> pass)
    : link(std::move(link_)),
      icon(std::move(icon_)),
      pkg(std::move(pkg_)),
      fileIndex(fileIndex_),
      pass_(std::move(pass)) {
    // A missing network ends the task without a log line; IsDone is then true and Succeeded false,
    // the same state as after Fail.
    if (!Reachable()) {
        done_ = true;
        return;
    }
    if (!ports::IsValidPackageName(pkg)) {
        Fail("\"" + pkg + "\" is not a package name");
        return;
    }
    if (!inhouse::IsWebAddress(link) || !inhouse::IsWebAddress(icon)) {
        Fail("address is not http(s): \"" + link + "\", \"" + icon + "\"");
        return;
    }
    // The callback holds a raw this, so the task must not be moved or copied while a download
    // runs, and the destructor aborts it.
    download_ =
        engine::FileDownload::Start(link, PictureFile(fileIndex), inhouse::PictureCeilingBytes(),
                                    [this](engine::FileDownload&, const std::string& e) { OnPicture(e); });
}

DownloadMiniGamesTask::~DownloadMiniGamesTask() {
    if (download_) download_->Abort();
}

void DownloadMiniGamesTask::Fail(const std::string& why) {
    engine::Log::Warn(kLog) << "entry " << fileIndex << " (" << pkg << "): " << why;
    done_ = true;
}

void DownloadMiniGamesTask::OnPicture(const std::string& error) {
    if (!error.empty()) return Fail("picture: " + error);
    if (!Reachable()) {
        done_ = true;
        return;
    }
    // download_ now refers to the icon transfer, so the destructor aborts whichever of the two is
    // under way.
    download_ =
        engine::FileDownload::Start(icon, IconFile(fileIndex), inhouse::PictureCeilingBytes(),
                                    [this](engine::FileDownload&, const std::string& e) { OnIcon(e); });
}

void DownloadMiniGamesTask::OnIcon(const std::string& error) {
    if (!error.empty()) return Fail("icon: " + error);
    done_ = true;
    succeeded_ = true;
    ++count;
    if (pass_) pass_->EntryDone(fileIndex);
}

}  // namespace sdk

#pragma once
// One promoted game of the more-games set: its slider picture ("AD<i>.jpg") then its side icon
// ("AD<i>_I.png"), downloaded into the data folder. The tasks of one pass share a MoreGamesPass; the
// player record names the set only when every entry has both files from this pass, and it is written
// to disk then, so a later load cannot drop it.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class FileDownload;
}

namespace sdk {

struct MoreGamesPass {
    std::vector<std::string> packages;  // the configured set, in order
    int version = 0;                    // the set's version, recorded with it
    std::vector<bool> complete;         // per entry: both files arrived in this pass
    bool recorded = false;

    // Empties the record's set and writes the file before the first file of the pass is replaced:
    // should the pass fail half-way, no picture can show beside an older set's package.
    static std::shared_ptr<MoreGamesPass> Begin(std::vector<std::string> packages, int version);
    void EntryDone(int fileIndex);
};

class DownloadMiniGamesTask {
public:
    std::string link;  // picture address
    std::string icon;  // icon address
    std::string pkg;
    int fileIndex = 0;
    // Entries completed in this process (all passes together); the record update does not read it.
    static int count;

    // Starts the downloads at once. An address that is not http(s) or a package that is not a package
    // name ends the task with one line and no download.
    DownloadMiniGamesTask(std::string link, std::string icon, std::string pkg, int fileIndex,
                          std::shared_ptr<MoreGamesPass> pass);
    ~DownloadMiniGamesTask();

    bool IsDone() const { return done_; }
    bool Succeeded() const { return succeeded_; }

    static std::string PictureFile(int fileIndex);  // data folder + "/AD<i>.jpg"
    static std::string IconFile(int fileIndex);     // data folder + "/AD<i>_I.png"

private:
    void OnPicture(const std::string& error);
    void OnIcon(const std::string& error);
    void Fail(const std::string& why);

    std::shared_ptr<MoreGamesPass> pass_;
    std::shared_ptr<engine::FileDownload> download_;
    bool done_ = false;
    bool succeeded_ = false;
};

}  // namespace sdk

#pragma once
// Writes the player-data file off the main thread. Each write is still whole and durable (a temporary
// file synced to the disk, then renamed over the old one), but the frame that asked for it does not
// wait for the disk: a first start writes the record twice in its first frame, each sync several
// milliseconds. A newer record for the same file replaces one still waiting; the bytes waiting or
// being written are what the file holds from the game's point of view (Pending), so a load right
// after a save reads the saved record. Flush waits until every record is on the disk: the handler
// calls it where the program may be stopped without notice (sent to the background) and at the end.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Result.h"

namespace services {

// Writes bytes to a temporary file beside path, syncs it and renames it over path, so a crash or a full
// disk during the write leaves the previous file as it was.
engine::Result<void> WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes);

class GameDataWriter {
public:
    // The one writer of the program; its thread starts with the first Submit.
    static GameDataWriter& Instance();
    GameDataWriter() = default;
    ~GameDataWriter();  // writes what is waiting, then ends the thread
    GameDataWriter(const GameDataWriter&) = delete;
    GameDataWriter& operator=(const GameDataWriter&) = delete;

    void Submit(const std::string& path, std::vector<std::uint8_t> bytes);
    // The newest bytes for path that are not yet on the disk (waiting or being written).
    std::optional<std::vector<std::uint8_t>> Pending(const std::string& path) const;
    // Returns once nothing is waiting or being written.
    void Flush();

private:
    void Run();

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::map<std::string, std::vector<std::uint8_t>> waiting_;
    std::string writingPath_;
    std::vector<std::uint8_t> writingBytes_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace services

#include "services/GameDataHandler.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/DiskSync.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/json/Record.h"
#include "services/GameConstants_Velmora.h"
#include "services/GameDataFile.h"

namespace services {
namespace {

constexpr const char* kLog = "GameData";
// A real record is a few kilobytes; anything far larger is not one, and is not read into memory.
constexpr std::uintmax_t kMaxFileSize = 4 * 1024 * 1024;

// True when the file at path holds exactly these bytes.
bool FileHolds(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) != bytes.size() || ec) return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> held(bytes.size());
    if (!in.read(reinterpret_cast<char*>(held.data()), static_cast<std::streamsize>(held.size())))
        return false;
    return held == bytes;
}

// Writes bytes to a temporary file beside path, flushes it to the disk and renames it over path, so a crash
// or a full disk during the write leaves the previous file as it was.
engine::Result<void> WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return engine::Fail("cannot create " + temp);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fflush(f) == 0 && ok;
    ok = engine::SyncSave(::fileno(f)) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(temp.c_str());
        return engine::Fail("cannot write " + temp);
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        return engine::Fail("cannot replace " + path + ": " + ec.message());
    }
    return engine::Ok();
}

// Moves path to path.bad-1, shifting earlier copies up (bad-1 to bad-2 ...); the oldest beyond the
// bound is dropped. Returns the new copy's path, empty when the move failed.
std::string KeepDamagedCopy(const std::string& path) {
    std::error_code ec;
    const int keep = GameDataHandler::kKeptDamagedCopies;
    auto copy = [&](int n) { return path + ".bad-" + std::to_string(n); };
    std::filesystem::remove(copy(keep), ec);
    for (int n = keep - 1; n >= 1; --n) {
        if (std::filesystem::exists(copy(n), ec)) std::filesystem::rename(copy(n), copy(n + 1), ec);
    }
    std::filesystem::rename(path, copy(1), ec);
    return ec ? std::string() : copy(1);
}

}  // namespace

GameDataHandler* GameDataHandler::Instance = nullptr;

void GameDataHandler::Register(engine::Registry& r) {
    r.Class<GameDataHandler>("GameDataHandler")
        .Operation("NoInternetLoadGameData", &GameDataHandler::NoInternetLoadGameData)
        .Operation("InitGameData", &GameDataHandler::InitGameData)
        .Operation("CheckInItSave", &GameDataHandler::CheckInItSave);
}

void GameDataHandler::Awake() {
    Instance = this;
    GameConstants_Velmora::EnsurePath();
}

void GameDataHandler::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GameDataHandler::OnApplicationPause(bool paused) {
    if (paused) SetLocalData(GameConstants_Velmora::LocalGameDataPath, GameData.get());
}

void GameDataHandler::NoInternetLoadGameData() {
    const std::string& path = GameConstants_Velmora::LocalGameDataPath;
    unreadableReason_.clear();
    const std::string text = getLocalGameData(path);
    if (!text.empty()) {
        auto record = std::make_unique<services::GameData>();
        if (auto r = engine::RecordFromText(text, *record); r) {
            GameData = std::move(record);
            CheckInItSave();
            return;
        } else {
            unreadableReason_ = r.error();
        }
    }
    if (!blockedReason_.empty()) {
        // The player's progress is in there, only out of reach: leave it, play on a fresh record in
        // memory, and never save over the file in this run.
        engine::Log::Error(kLog) << "GameData.dat " << blockedReason_
                                 << "; left in place, playing on a fresh record that is not saved this run";
        blockedReason_.clear();
        writeBlocked_ = true;
        InitGameData();
        return;
    }
    KeepUnreadableAside();
    InitGameData();
    SetLocalData(path, GameData.get());
}

void GameDataHandler::KeepUnreadableAside() {
    if (unreadableReason_.empty()) return;
    const std::string& path = GameConstants_Velmora::LocalGameDataPath;
    // A file that exists but holds no record is kept aside before the fresh record overwrites it, so
    // that a player's data never vanishes without a trace.
    const std::string aside = KeepDamagedCopy(path);
    engine::Log::Warn(kLog) << "GameData.dat could not be read (" << unreadableReason_ << "); "
                            << (aside.empty() ? "keeping it aside failed, it is"
                                              : "kept aside as " +
                                                    std::filesystem::path(aside).filename().string() + " and")
                            << " replaced by a fresh record";
    unreadableReason_.clear();
}

std::string GameDataHandler::getLocalGameData(const std::string& path) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        if (ec && ec != std::errc::no_such_file_or_directory)
            blockedReason_ = "cannot be reached (" + ec.message() + ")";
        return {};
    }
    if (!std::filesystem::is_regular_file(status)) {
        blockedReason_ = "is not a regular file";
        return {};
    }
    if (::access(path.c_str(), R_OK) != 0) {
        blockedReason_ = std::string("cannot be opened (") + std::strerror(errno) + ")";
        return {};
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileSize) {
        unreadableReason_ = ec ? "cannot read its size" : "larger than any record";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in) {
        blockedReason_ = "cannot be opened";
        return {};
    }
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        unreadableReason_ = "cannot read it to the end";
        return {};
    }
    auto record = DecodeGameData(bytes);
    if (!record) {
        unreadableReason_ = record.error();
        return {};
    }
    return engine::RecordToText(*record);
}

void GameDataHandler::InitGameData() {
    GameData = std::make_unique<services::GameData>();
}

void GameDataHandler::CheckInItSave() {
    SetLocalData(GameConstants_Velmora::LocalGameDataPath, GameData.get());
}

void GameDataHandler::SetLocalData(const std::string& path, const services::GameData* record) {
    if (!GameData || !record) return;
    if (writeBlocked_ && path == GameConstants_Velmora::LocalGameDataPath) return;
    const std::vector<std::uint8_t> bytes = EncodeGameData(*record);
    // Start-up saves the record it has just read, and a pause saves one that did not change: a file that
    // already holds these bytes is left alone (each write waits for the disk, milliseconds a time).
    if (FileHolds(path, bytes)) return;
    if (auto r = WriteFileReplacing(path, bytes); !r)
        engine::Log::Error(kLog) << "GameData.dat was not written: " << r.error();
}

}  // namespace services

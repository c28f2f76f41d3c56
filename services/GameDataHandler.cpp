#include "services/GameDataHandler.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include <unistd.h>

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
    ok = ::fsync(::fileno(f)) == 0 && ok;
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
    // A file that exists but holds no record is kept aside (the latest such file replaces an older copy)
    // before the fresh record overwrites it, so that a player's data never vanishes without a trace.
    if (!unreadableReason_.empty()) {
        std::error_code ec;
        std::filesystem::rename(path, path + ".bad", ec);
        engine::Log::Warn(kLog) << "GameData.dat could not be read (" << unreadableReason_
                                << (ec ? "); keeping it aside as GameData.dat.bad failed (" + ec.message() +
                                             "), it is"
                                       : "); kept aside as GameData.dat.bad and")
                                << " replaced by a fresh record";
        unreadableReason_.clear();
    }
    InitGameData();
    SetLocalData(path, GameData.get());
}

std::string GameDataHandler::getLocalGameData(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileSize) {
        unreadableReason_ = ec ? "cannot read its size" : "larger than any record";
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        unreadableReason_ = "cannot open or read it";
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
    const std::vector<std::uint8_t> bytes = EncodeGameData(*record);
    // Start-up saves the record it has just read, and a pause saves one that did not change: a file that
    // already holds these bytes is left alone (each write waits for the disk, milliseconds a time).
    if (FileHolds(path, bytes)) return;
    if (auto r = WriteFileReplacing(path, bytes); !r)
        engine::Log::Error(kLog) << "GameData.dat was not written: " << r.error();
}

}  // namespace services

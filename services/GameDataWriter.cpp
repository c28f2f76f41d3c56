/*
 * Saves files from one background thread, so that the caller does not wait for the disk. Submit
 * stores the bytes under their path and wakes Run, which takes one entry at a time, writes it
 * through WriteFileReplacing with the mutex released, and signals Flush once nothing is left. The
 * queue, the entry being written and both flags change only under that mutex.
 */
#include "services/GameDataWriter.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <unistd.h>

#include "engine/DiskSync.h"
#include "engine/Log.h"

namespace services {

engine::Result<void> WriteFileReplacing(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return engine::Fail("cannot create " + temp);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The "&& ok" stands on the right so that each call still runs after an earlier failure:
    // fclose has to release the file in any case, and a failure once seen stays recorded.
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

GameDataWriter& GameDataWriter::Instance() {
    static GameDataWriter writer;
    return writer;
}

GameDataWriter::~GameDataWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void GameDataWriter::Submit(const std::string& path, std::vector<std::uint8_t> bytes) {
    {
        std::lock_guard lock(mutex_);
        // Two saves of one path before the thread gets to them leave one entry with the later
        // bytes; the earlier ones are never written.
        waiting_[path] = std::move(bytes);
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

std::optional<std::vector<std::uint8_t>> GameDataWriter::Pending(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // For the same path, waiting bytes are newer than those being written, so they are looked up
    // first.
    if (auto it = waiting_.find(path); it != waiting_.end()) return it->second;
    if (writing_ && writingPath_ == path) return writingBytes_;
    return std::nullopt;
}

void GameDataWriter::Flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return waiting_.empty() && !writing_; });
}

void GameDataWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The destructor's stop still writes what is waiting: a record handed over is never dropped.
        wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;
        auto next = waiting_.begin();
        writingPath_ = next->first;
        writingBytes_ = std::move(next->second);
        waiting_.erase(next);
        writing_ = true;
        // Submit and Pending can go on during the disk write. writingPath_ and writingBytes_ must
        // stay unchanged until the lock is held again, because Pending may be copying them.
        lock.unlock();
        auto written = WriteFileReplacing(writingPath_, writingBytes_);
        if (!written)
            engine::Log::Error("GameData") << std::filesystem::path(writingPath_).filename().string()
                                           << " was not written: " << written.error();
        lock.lock();
        writing_ = false;
        writingBytes_.clear();
        if (waiting_.empty()) idle_.notify_all();
    }
}

}  // namespace services

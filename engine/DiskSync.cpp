/*
 * Keeps one atomic process-wide switch, on by default, that decides whether SyncSave calls fsync
 * or just reports success.
 */
#include "engine/DiskSync.h"

#include <unistd.h>

#include <atomic>

namespace engine {

namespace {
std::atomic<bool> syncSaves{true};
}

void SetSyncSaves(bool sync) {
    syncSaves.store(sync, std::memory_order_relaxed);
}

bool SyncSaves() {
    return syncSaves.load(std::memory_order_relaxed);
}

int SyncSave(int fd) {
    return SyncSaves() ? ::fsync(fd) : 0;
}

}  // namespace engine

#pragma once
// Saves reach the disk before they replace the old file (fsync), so a power cut leaves one whole copy.
// A run whose data folder is thrown away when it ends (the autoplay bot's own folder) has nothing to
// keep across a power cut and turns the flush off: each save then costs a write, not a disk round trip.
namespace engine {

void SetSyncSaves(bool sync);
bool SyncSaves();
// fsync(fd) while saves are synced; 0 (success) when they are not.
int SyncSave(int fd);

}  // namespace engine

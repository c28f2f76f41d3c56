#pragma once
// Owns the player-data record: loads GameData.dat (or creates a fresh record), and writes it back on
// every load, on pause and when asked. Runs on the main thread only; with writeInBackground the disk
// writes themselves run on the writer's thread.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "services/GameData.h"

namespace engine {
class Registry;
}

namespace services {

class GameDataHandler : public engine::Behaviour {
public:
    // The single handler: set when the engine creates it, cleared when it is destroyed.
    static GameDataHandler* Instance;

    // The record in memory; null from creation until the first load finishes. Every load replaces it with a
    // new object, so nobody may keep this pointer across a load.
    std::unique_ptr<services::GameData> GameData;

    static void Register(engine::Registry& r);

    void Awake() override;
    void Start() override { NoInternetLoadGameData(); }
    void OnDestroy() override;
    // The write on being sent to the background.
    void OnApplicationPause(bool paused) override;

    // The load used in every case, with or without a network: the file's record, or a fresh one.
    void NoInternetLoadGameData();
    // The file's record as JSON text; empty text when there is no file or it cannot be read as a record.
    std::string getLocalGameData(const std::string& path);
    // After getLocalGameData found a file that holds no record: renames it to GameData.dat.bad (one line)
    // so that the record written next does not destroy it. Nothing to do otherwise.
    void KeepUnreadableAside();
    // A fresh record with defaults in memory; does not write the file.
    void InitGameData();
    // Writes the record in memory to the file; called right after a record was read from text.
    void CheckInItSave();
    // Writes record to the file at path, replacing it. Does nothing while the handler holds no record.
    void SetLocalData(const std::string& path, const services::GameData* record);
    // Returns once every record handed over is on the disk (nothing to wait for with direct writes).
    void FlushWrites();

    // Writes go to the program's one writer thread (GameDataWriter) instead of waiting for the disk in
    // the frame. Off by default (each save done when SetLocalData returns); the game turns it on.
    static bool writeInBackground;

    // Damaged files kept aside, newest first: GameData.dat.bad-1 .. GameData.dat.bad-5.
    static constexpr int kKeptDamagedCopies = 5;

private:
    // Set by getLocalGameData when a file exists but holds no readable record: the load keeps it aside.
    std::string unreadableReason_;
    // Set by getLocalGameData when a file is there but cannot be opened (permission denied, not a
    // regular file): it is not damaged, so it stays where it is and this run never writes over it.
    std::string blockedReason_;
    bool writeBlocked_ = false;
};

}  // namespace services

#pragma once
// What the autoplay bot needs around its levels: waiting for start-up to hand over, saying why a level
// was not completed, and a data folder of its own that never outlives the run (except its log, kept
// when the run fails so that the failure can be read).
#include <string>

#include "Game.h"
#include "engine/Result.h"

namespace herorider {

// Steps the game until start-up has handed over to MenuScene. Start-up waits on the network in real
// time while a headless frame takes microseconds, so while waiting the frames are paced at the frame
// time: game time and real time go together, as on a device. Bounded by maxSeconds of real time;
// prints what it waits for when the wait is noticeable. An error names the scene it is stuck in.
engine::Result<double> WaitForHandOff(Game& game, double maxSeconds);

// Why a level whose commands all ran did not count as complete, in a person's words.
std::string NotCompleteReason(Game& game, const std::string& completePage);

// A fresh folder "herorider-autoplay-<pid>-XXXXXX" in the temp directory. Folders of earlier bots
// whose process is gone (killed, or stopped by a failed start) are removed first.
std::string MakeBotFolder();
// From now on SIGINT and SIGTERM (Ctrl-C, a stopping script) remove the folder and end the program
// with 128 + the signal. Call before any thread starts, so that every thread leaves the signals to
// the one that waits for them.
void RemoveFolderOnStopSignal(const std::string& folder);
// Removes the folder. When the run failed its log.txt is first copied beside it as
// "herorider-autoplay-<pid>.log" and that path is printed.
void FinishBotFolder(const std::string& folder, bool failed);

}  // namespace herorider

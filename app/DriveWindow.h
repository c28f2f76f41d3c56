#pragma once
// The driver with a real window (`herorider --drive --window WxH`): the same JSON lines on stdin and
// stdout, and every frame the driver runs is drawn and shown, at the pace of the game's clock
// (`--drive-speed`: game seconds a wall second, 0 as fast as frames come), so a person can watch a
// script play. While the script is quiet the window stays live: it keeps drawing the frame it is on
// and answers to being closed, which ends the run as `quit` does. The pointer and keys of the window
// reach the game as well: a person may take over between requests.
#include "Game.h"
#include "app/WindowedRun.h"

int RunDriverInWindow(Game& game, const herorider::WindowOptions& window, double speed);

#pragma once
#include "Game.h"

// A run without a window: fixed frame time, N frames or S seconds, a progress line now and then.
int RunHeadless(Game& game, bool showProgress);
// JSON lines on stdin and stdout (see docs/driver.md).
int RunDriver(Game& game);

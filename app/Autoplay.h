#pragma once
#include <vector>

#include "Game.h"

// The bot: plays each level headless by the script in <assets>/autoplay.json (the driver commands a
// player's run amounts to: the hero to a bike, the ride along the level's route, the objective) and
// reports each outcome on a line of its own. Exit code 0 when every level was completed.
int RunAutoplay(Game& game, const std::vector<int>& levels);

#include "gameplay/RegisterGameplay.h"

#include "engine/Registry.h"

void RegisterGameplay(engine::Registry& registry) { (void)registry; }

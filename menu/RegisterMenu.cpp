#include "menu/RegisterMenu.h"

#include "engine/Registry.h"

void RegisterMenu(engine::Registry& registry) { (void)registry; }

#include "ui/RegisterUi.h"

#include "engine/Registry.h"

void RegisterUi(engine::Registry& registry) { (void)registry; }

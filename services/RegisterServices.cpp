#include "services/RegisterServices.h"

#include "services/GameDataHandler.h"

namespace services {

void RegisterServices(engine::Registry& r) {
    GameDataHandler::Register(r);
}

}  // namespace services

#include "services/RegisterServices.h"

#include "services/GameDataHandler.h"
#include "services/StackManager.h"
#include "services/VelmoraLibHandler_Velmora.h"

namespace services {

void RegisterServices(engine::Registry& r) {
    GameDataHandler::Register(r);
    StackManager::Register(r);
    VelmoraLibHandler_Velmora::Register(r);
}

}  // namespace services

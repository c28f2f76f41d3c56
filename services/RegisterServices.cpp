/*
 * Describes the services components to the engine's registry by calling each class's own Register
 * in turn. That is where fields, operations and statics get the names other modules use, so a
 * component left out here is not described by this function.
 */
#include "services/RegisterServices.h"

#include "services/AnalyticsHandler_Velmora.h"
#include "services/AppsFlyerHandler.h"
#include "services/CrashlyticsHandler_Velmora.h"
#include "services/FacebookFriendsHandler.h"
#include "services/FacebookHandler_Velmora.h"
#include "services/FacebookRequestFriendsHandler.h"
#include "services/FirebaseAnalyticsHandler_Velmora.h"
#include "services/GameAnalytics_Handler_Velmora.h"
#include "services/GameDataHandler.h"
#include "services/GooglePlayGamesHandler.h"
#include "services/LoginHandler.h"
#include "services/LoginSceneCalls.h"
#include "services/StackManager.h"
#include "services/TrackInstallsHandler.h"
#include "services/UserItem.h"
#include "services/VelmoraLibHandler_Velmora.h"

namespace services {

// A new component needs its header included above and a line here. The registry is only passed on;
// nothing in this function keeps it.
void RegisterServices(engine::Registry& r) {
    GameDataHandler::Register(r);
    AnalyticsHandler_Velmora::Register(r);
    FirebaseAnalyticsHandler_Velmora::Register(r);
    GameAnalytics_Handler_Velmora::Register(r);
    AppsFlyerHandler::Register(r);
    CrashlyticsHandler_Velmora::Register(r);
    // No include above bears this class's name: its declaration comes in through one of the other
    // headers, so removing an include that seems unneeded can break this line.
    OneSignalHandler_Velmora::Register(r);
    TrackInstallsHandler::Register(r);
    GooglePlayGamesHandler::Register(r);
    FacebookHandler_Velmora::Register(r);
    FacebookRequestFriendsHandler::Register(r);
    FacebookFriendsHandler::Register(r);
    UserItem::Register(r);
    LoginHandler::Register(r);
    LoginSceneCalls::Register(r);
    StackManager::Register(r);
    VelmoraLibHandler_Velmora::Register(r);
}

}  // namespace services

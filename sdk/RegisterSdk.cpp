/*
 * Hands one registry to each listed component's own Register function, which describes the class
 * and its reachable members by name. A class that nothing registers cannot be found by name, so a
 * new component of this module needs its call added to the list.
 */
#include "sdk/RegisterSdk.h"

#include "sdk/AdmobHandler_Velmora.h"
#include "sdk/AppOpenAdManager.h"
#include "sdk/BridgeManager_Velmora.h"
#include "sdk/GifAdLoadingHandler.h"
#include "sdk/GifAdShowingHandler.h"
#include "sdk/InternetHandler.h"
#include "sdk/MainThread.h"
#include "sdk/MenuAdHandler_Velmora.h"
#include "sdk/PluginManager.h"
#include "sdk/ServerDataHandler.h"
#include "sdk/ToastPopupScript.h"
#include "sdk/VelmoraAdHandler_Velmora.h"

namespace sdk {

void RegisterSdk(engine::Registry& r) {
    PluginManager::Register(r);
    InternetHandler::Register(r);
    MainThread::Register(r);
    ToastPopupScript::Register(r);
    BridgeManager_Velmora::Register(r);
    ServerDataHandler::Register(r);
    AdmobHandler_Velmora::Register(r);
    AppOpenAdManager::Register(r);
    VelmoraAdHandler_Velmora::Register(r);
    MenuAdHandler_Velmora::Register(r);
    GifAdLoadingHandler::Register(r);
    GifAdShowingHandler::Register(r);
}

}  // namespace sdk

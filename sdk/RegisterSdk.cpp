#include "sdk/RegisterSdk.h"

#include "sdk/AdmobHandler_Velmora.h"
#include "sdk/AppOpenAdManager.h"
#include "sdk/BridgeManager_Velmora.h"
#include "sdk/InternetHandler.h"
#include "sdk/MainThread.h"
#include "sdk/PluginManager.h"
#include "sdk/ServerDataHandler.h"
#include "sdk/ToastPopupScript.h"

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
}

}  // namespace sdk

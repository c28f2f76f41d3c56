#pragma once
// A stand-in for the facade in services tests: the start-up network flag, and what the services tell it,
// in order ("toast:<text>", "signIn:true", "next").
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Registry.h"

namespace services_test {

// Stands for the facade: the start-up network flag, and what the games handler tells it.
class FacadeProbe : public engine::Behaviour {
public:
    static inline FacadeProbe* Instance = nullptr;
    bool isInternetAvailable = true;
    std::vector<std::string> told;
    void ShowToast(std::string text) { told.push_back("toast:" + text); }
    void OnSignIn(bool ok) { told.push_back(ok ? "signIn:true" : "signIn:false"); }
    void OnSignOut(bool ok) { told.push_back(ok ? "signOut:true" : "signOut:false"); }
    void LoadNextScene() { told.push_back("next"); }
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
    static void Register(engine::Registry& r) {
        r.Class<FacadeProbe>("PluginManager")
            .Field("isInternetAvailable", &FacadeProbe::isInternetAvailable)
            .Operation("ShowToast", &FacadeProbe::ShowToast)
            .Operation("OnSignIn", &FacadeProbe::OnSignIn)
            .Operation("OnSignOut", &FacadeProbe::OnSignOut)
            .Operation("LoadNextScene", &FacadeProbe::LoadNextScene);
        r.Static("PluginManager.Instance", &FacadeProbe::Instance);
    }
};

}  // namespace services_test

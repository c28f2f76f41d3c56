#pragma once
// The action buttons of both scenes: the click sound, leaving the end pages (home, retry, next), the
// service buttons, and the rewarded-video buttons. A video button names a kind; when that video pays
// out, the kind's action grants the reward.
//
// Kinds: 0 free coins (500), 1 and 2 a bike unlock step, 3 the doubled level reward, 4 a hero unlock
// step. Any other kind does nothing.
#include <array>
#include <string>

#include "engine/Component.h"
#include "engine/Refs.h"
#include "gameplay/FacadeCalls.h"

namespace engine {
class Registry;
}

class BtnAct_AdsRelated : public engine::Behaviour {
public:
    static inline engine::Ref<BtnAct_AdsRelated> myScript;
    static constexpr int kFreeCoins = 500;
    static constexpr int kKinds = 5;

    void Awake() override;
    void OnDestroy() override;

    void Btn_Sound();
    void Home_Pressed();
    void Home_Pressed_At_V();
    void Retry_Pressed();
    void Next_Pressed();
    void OnPrivacyPolicyClick();
    void Call_Authenticate();
    void Call_MoreGames();
    void Call_FBLike();
    void Call_FbShare();
    void Call_AchShow();
    void Call_LbShow();
    void Call_RateGame();
    void Call_RewardVideo(int videotype);

    // The action of a kind, made on first use and reused afterwards. Each holds only its kind: it
    // looks its target up when the outcome arrives, which may be after this component and its scene
    // are gone, and only logs a line when the target is not there. Empty for kinds outside 0..4.
    static const FacadeCalls::RewardCallback& ActionOf(int videotype);
    static void RunAction(int videotype, bool rewarded);

    static void Register(engine::Registry& r);

private:
    static inline std::array<FacadeCalls::RewardCallback, kKinds> actions_;
};

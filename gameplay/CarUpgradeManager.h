#pragma once
// The bike garage of the start stage: while the hero stands in a parked bike's zone it shows that
// bike's play button if owned, otherwise its price, remaining video count and buy button. Bikes are
// bought with coins, unlocked by rewarded videos, or by the share action.
//
// Bike 2 has no offer of its own: while it is locked, entering its zone changes no button.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
class Text;
}  // namespace engine

class VideoCountList;

class CarUpgradeManager : public engine::Behaviour {
public:
    static inline engine::Ref<CarUpgradeManager> myScript;
    engine::ObjectRef Btn_Buy;
    engine::ObjectRef Btn_WatchVideo;  // a child of the buy button in the scene: shown when buying is offered
    engine::ObjectRef Btn_Play;
    engine::ObjectRef ShareButton;
    engine::Ref<engine::Text> Text_Price;
    engine::Ref<engine::Text> Text_VideoCount;
    int CarIndex = 0;            // bike whose zone the hero is in, 1..10; 0 in no zone
    std::vector<int> CarPrices;  // bike 1 at 0
    std::string CarVideoCount;   // first video counts, "n_n_..._n", bike 1 first
    engine::Ref<engine::Text> AvailCash_Text;
    static inline std::string CarVideoCountPref = "CarVideoCountPrefA";
    int tempcoins = 0;  // balance before the last change: where the balance animation starts

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void Check_CurrentCar();
    void Hide_Play();
    void Check_Buy();
    void LoadGame();
    void VideoSucces_UnlockCar();
    void ShareToUnlock_FB();
    void UnlockBike_FB();
    void CheckOnce();
    void UpdateCash();
    void SetCoins(int coins);
    void SetCoinsText();
    void SetCashValue(int val);
    int GetCoins() const;

    static void Register(engine::Registry& r);

private:
    VideoCountList VideoCounts() const;
    bool InZone() const { return CarIndex >= 1 && CarIndex <= 10; }
};

/*
 * Keeps the garage buttons, price and coin label in step with the stored unlocks, video counts and
 * balance for the bike in CarIndex. A purchase, a used-up video count and a share each unlock the
 * bike and then call Check_CurrentCar, which reads the stored state again and swaps the buy button
 * for play. Coin changes go through SetCoins, which notes the old balance in tempcoins, stores the
 * new one and starts the label's count-up. While CarIndex is 0 the offers and unlocks do nothing.
 */
#include "gameplay/CarUpgradeManager.h"

#include "gameplay/FacadeCalls.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "gameplay/CoinCountUp.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/UnlockString.h"
#include "gameplay/VideoCountList.h"
#include "ui/LanguageHandler.h"

using engine::Log;
using engine::PlayerPrefs;

namespace {

void Show(const engine::ObjectRef& r, bool on) {
    if (engine::GameObject* go = r.Get()) go->SetActive(on);
}

void Write(const engine::Ref<engine::Text>& label, int value) {
    if (engine::Text* t = label.Get()) t->SetText(std::to_string(value));
}

}  // namespace

void CarUpgradeManager::Awake() {
    myScript = this;
}

void CarUpgradeManager::OnDestroy() {
    // Cleared only while it still points here, so another instance that has since taken the slot
    // in Awake keeps it.
    if (myScript.Get() == this) myScript = {};
}

VideoCountList CarUpgradeManager::VideoCounts() const {
    // Built afresh on each call over the same preference key; the 10 matches the upper bound in
    // InZone.
    return VideoCountList(CarVideoCountPref, 10, CarVideoCount);
}

void CarUpgradeManager::Start() {
    // Both stores are seeded only when absent, so progress from earlier runs survives.
    UnlockString::Bikes().StoreInitialIfAbsent();
    VideoCounts().StoreDefaultsIfAbsent();
    SetCoinsText();
    Write(AvailCash_Text, GetCoins());
    CarIndex = 1;
}

void CarUpgradeManager::Check_CurrentCar() {
    const int n = CarIndex;
    Log::Info() << "CarIndex: " << n;
    if (!InZone()) return;  // no bike to offer outside the zones
    if (UnlockString::Bikes().IsUnlocked(n)) {
        Log::Info() << "unlocked: " << n;
        Show(Btn_Buy, false);
        Show(ShareButton, false);
        Show(Btn_Play, true);
    } else if (n == 2) {
        // Bike 2's offer is not the garage's.
    } else {
        Show(ShareButton, false);
        Log::Info() << "else out 2: " << n;
        Show(Btn_Buy, true);
        Show(Btn_Play, false);
        // InZone has made n at least 1, so n - 1 cannot wrap in the cast. With fewer than n prices
        // the label keeps its old text.
        if (static_cast<std::size_t>(n - 1) < CarPrices.size()) Write(Text_Price, CarPrices[n - 1]);
        Write(Text_VideoCount, VideoCounts().Get(n));
        Log::Info() << "what is my car index::" << n;
    }
}

void CarUpgradeManager::Hide_Play() {
    // Index 0 fails InZone, so a video reward or delayed share unlock that arrives while it stays
    // 0 changes nothing.
    CarIndex = 0;
    Show(Btn_Buy, false);
    Show(Btn_Play, false);
    Show(ShareButton, false);
}

void CarUpgradeManager::Check_Buy() {
    if (!InZone()) return;
    const UnlockString bikes = UnlockString::Bikes();
    if (bikes.IsUnlocked(CarIndex)) return;
    if (static_cast<std::size_t>(CarIndex - 1) >= CarPrices.size()) return;  // no price: not for sale
    const int price = CarPrices[CarIndex - 1];
    if (GetCoins() < price) {
        // A press that does nothing looks broken: say why.
        FacadeCalls::Of(*this).ShowToast(LanguageHandler::Translate("Not enough coins: this bike costs") +
                                         " " + std::to_string(price));
        return;
    }
    // SetCoins takes a change, not a balance: with 500 coins and a price of 300 it stores 200 and
    // the label counts from 500 to 200. The unlock must come before Check_CurrentCar, which would
    // otherwise show the buy button again.
    SetCoins(-price);
    bikes.Unlock(CarIndex);
    Check_CurrentCar();
    SetCoinsText();
}

void CarUpgradeManager::LoadGame() {
    // Takes the index as it stands, so this has to run before Hide_Play clears it to 0.
    StaticVariables::my_bikeSelected = CarIndex;
    Log::Info() << "which vehicle::" << CarIndex;
}

void CarUpgradeManager::VideoSucces_UnlockCar() {
    if (!InZone()) return;
    const int left = VideoCounts().Decrement(CarIndex);
    Write(Text_VideoCount, left);
    // While videos remain only the label changes; the unlock waits for a count of 0.
    if (left > 0) return;
    UnlockString::Bikes().Unlock(CarIndex);
    Check_CurrentCar();
}

// The grant does not wait for the share's outcome: a cancelled share unlocks too.
void CarUpgradeManager::ShareToUnlock_FB() {
    Invoke("UnlockBike_FB", 2);
}

void CarUpgradeManager::UnlockBike_FB() {
    // CarIndex is read when the delayed call fires, two seconds after the share was requested.
    if (!InZone()) return;
    UnlockString::Bikes().Unlock(CarIndex);
    Check_CurrentCar();
}

void CarUpgradeManager::CheckOnce() {
    Check_CurrentCar();
}

void CarUpgradeManager::UpdateCash() {
    SetCoinsText();
}

void CarUpgradeManager::SetCoins(int coins) {
    // Read before the write below, or the count-up would start from the new balance.
    tempcoins = GetCoins();
    PlayerPrefs::SetInt(StaticVariables::TotalCoins, tempcoins + coins);
    SetCoinsText();
}

void CarUpgradeManager::SetCoinsText() {
    CountCoinsUp(*this, tempcoins, GetCoins(), &CarUpgradeManager::SetCashValue);
}

void CarUpgradeManager::SetCashValue(int val) {
    Write(AvailCash_Text, val);
}

int CarUpgradeManager::GetCoins() const {
    return PlayerPrefs::GetInt(StaticVariables::TotalCoins);
}

void CarUpgradeManager::Register(engine::Registry& r) {
    r.Class<CarUpgradeManager>("CarUpgradeManager")
        .Field("Btn_Buy", &CarUpgradeManager::Btn_Buy)
        .Field("Btn_WatchVideo", &CarUpgradeManager::Btn_WatchVideo)
        .Field("Btn_Play", &CarUpgradeManager::Btn_Play)
        .Field("ShareButton", &CarUpgradeManager::ShareButton)
        .Field("Text_Price", &CarUpgradeManager::Text_Price)
        .Field("Text_VideoCount", &CarUpgradeManager::Text_VideoCount)
        .Field("CarIndex", &CarUpgradeManager::CarIndex)
        .Field("CarPrices", &CarUpgradeManager::CarPrices)
        .Field("CarVideoCount", &CarUpgradeManager::CarVideoCount)
        .Field("AvailCash_Text", &CarUpgradeManager::AvailCash_Text)
        .Field("tempcoins", &CarUpgradeManager::tempcoins)
        .Operation("Check_CurrentCar", &CarUpgradeManager::Check_CurrentCar)
        .Operation("Hide_Play", &CarUpgradeManager::Hide_Play)
        .Operation("Check_Buy", &CarUpgradeManager::Check_Buy)
        .Operation("LoadGame", &CarUpgradeManager::LoadGame)
        .Operation("VideoSucces_UnlockCar", &CarUpgradeManager::VideoSucces_UnlockCar)
        .Operation("ShareToUnlock_FB", &CarUpgradeManager::ShareToUnlock_FB)
        .Operation("UnlockBike_FB", &CarUpgradeManager::UnlockBike_FB)
        .Operation("CheckOnce", &CarUpgradeManager::CheckOnce)
        .Operation("UpdateCash", &CarUpgradeManager::UpdateCash)
        .Operation("SetCoins", &CarUpgradeManager::SetCoins)
        .Operation("SetCoinsText", &CarUpgradeManager::SetCoinsText)
        .Operation("SetCashValue", &CarUpgradeManager::SetCashValue);
    r.Static("CarUpgradeManager.myScript", &myScript);
    r.Static("CarUpgradeManager.CarVideoCountPref", &CarVideoCountPref);
}

/*
 * Drives the hero page from one static number, HeroNumber, which the arrows change and which
 * buying, video rewards and the final choice act on. An arrow press takes two steps:
 * CheckToPresentHeroChar moves the camera, swaps the model and sets the arrows, then
 * Check_CurrentHero sets the buttons, price and video count from the stored unlock state. Coins
 * live in the preference store and the label only mirrors them, through a short count after a
 * payment and through Update otherwise. Start leaves the models hidden until ShowCharOne or
 * PresentShown brings one up.
 */
#include "menu/CharSelection.h"

#include <cmath>

#include "engine/Time.h"

#include "engine/ByName.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Text.h"
#include "gameplay/CoinCountUp.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/UnlockString.h"
#include "gameplay/VideoCountList.h"
#include "menu/LevelSelectionManager.h"
#include "menu/MenuCommon.h"
#include "menu/MenuHandler.h"

using engine::GameObject;
using engine::Log;
using engine::PlayerPrefs;
using engine::Vector3;

namespace {

// Only x differs between camera stops; height 4 and depth 113 are written into the glide in
// CheckToPresentHeroChar.
struct HeroStop {
    float cameraX;
    Vector3 hero;  // local position of the hero model
    // False at the ends of the row: left for hero 1, right for hero 6.
    bool left, right;
};

// Where the camera stands and the hero is placed for each hero, and which arrows can be pressed.
constexpr HeroStop kStops[CharSelection::kHeroes] = {
    {314.4f, {314.37f, 1.8f, 108.6f}, false, true}, {310.82f, {310.95f, 1.7f, 108.6f}, true, true},
    {307.0f, {307.06f, 1.7f, 108.6f}, true, true},  {303.6f, {303.7f, 1.67f, 108.84f}, true, true},
    {300.6f, {300.7f, 1.92f, 108.8f}, true, true},  {298.22f, {298.24f, 1.622f, 109.4f}, true, false},
};

// Takes a 0-based index, so callers pass the hero number minus one. The sign is tested before the
// cast, because -1 as size_t would become a huge index.
GameObject* At(const std::vector<engine::ObjectRef>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)].Get() : nullptr;
}

void SetText(const engine::Ref<engine::Text>& r, const std::string& text) {
    if (engine::Text* t = r.Get()) t->text = text;
}

}  // namespace

// Built afresh on each call, so it uses the key and the editor-set list as they stand at that
// moment.
VideoCountList CharSelection::VideoCounts() const {
    return VideoCountList(HeroVideoCountPref, kHeroes, HeroVideoCount);
}

// The scene refers to the camera component, while tweens and transforms work on its object. Null
// without a camera, and callers then skip the movement.
GameObject* CharSelection::Camera() const {
    engine::Camera* cam = MainCamera.Get();
    return cam ? &cam->gameObject() : nullptr;
}

void CharSelection::SetArrows(bool left, bool right) {
    if (MenuHandler* menuHandler = MenuHandler::Instance.Get()) {
        menu::SetInteractable(menuHandler->LeftArrow, left);
        menu::SetInteractable(menuHandler->RightArrow, right);
    }
}

void CharSelection::Awake() {
    Instance = this;
    menu::SetActive(Btn_Buy, false);
    menu::SetActive(Btn_WatchVideo, false);
    // All three buttons stay hidden until Check_CurrentHero knows whether the hero is owned.
    menu::SetActive(Btn_Select, false);
    // Parked low at -500; presenting hero 1 raises it to -300.
    if (GameObject* select = Btn_Select.Get()) select->transform().SetLocalPosition({0, -500, 0});
}

void CharSelection::OnDestroy() {
    // Clears only its own registration, so a page destroyed after another one has awoken leaves
    // the newer one in place.
    if (Instance.Get() == this) Instance = {};
}

void CharSelection::Start() {
    if (HeroNumber == 1)
        if (MenuHandler* menuHandler = MenuHandler::Instance.Get())
            menu::SetInteractable(menuHandler->LeftArrow, false);
    UnlockString::Heroes().StoreInitialIfAbsent();
    // Seeds only a missing key, so counts already worked down by videos survive a restart.
    VideoCounts().StoreDefaultsIfAbsent();
    SetText(AvailCash_Text, std::to_string(GetCoins()));
    HeroNumber = 1;
    HideCharOne();
    // For an owned hero this activates the select button, which is still parked at -500 from
    // Awake.
    Check_CurrentHero(1);
}

// Puts the page in its resting state: camera at the far end of the row, turned aside, and no model
// visible. HeroNumber is left alone.
void CharSelection::HideCharOne() {
    if (GameObject* cam = Camera()) {
        // A glide to a hero still under way would carry the camera off its place again.
        gameObject().world().tweens().CancelAll(*cam);
        cam->transform().SetPosition({325.7f, 4.4f, 108.8f});
        // Must start after CancelAll, which would otherwise drop this turn too.
        gameObject().world().tweens().Rotate(*cam, {0, -90, 0}, 1.0f).SetEase(engine::Ease::Linear);
    }
    for (const engine::ObjectRef& hero : Heros) menu::SetActive(hero, false);
}

void CharSelection::HideHeroModels() {
    for (const engine::ObjectRef& hero : Heros) menu::SetActive(hero, false);
}

// Restores model, camera and arrows only; the buttons and price stay as the last Check_CurrentHero
// left them.
void CharSelection::PresentShown() {
    CheckToPresentHeroChar(HeroNumber);
}

void CharSelection::ShowCharOne() {
    HeroNumber = 1;
    if (GameObject* hero = At(Heros, 0)) {
        hero->SetActive(true);
        hero->transform().SetLocalPosition(kStops[0].hero);
    }
    // Sets the starting point first, so the glide begun by the next call runs from here to x
    // 314.4.
    if (GameObject* cam = Camera()) cam->transform().SetPosition({314, 4, 113});
    CheckToPresentHeroChar(1);
    Check_CurrentHero(1);
    // Undoes the sideways turn of HideCharOne, from yaw -90 to -180, while the shorter glide is
    // running.
    if (GameObject* cam = Camera())
        gameObject().world().tweens().Rotate(*cam, {10, -180, 0}, 1.0f).SetEase(engine::Ease::Linear);
}

// Shows hero n, counted from 1: n = 3 uses kStops[2], so the camera glides to x 307.0 and the
// third model appears. A number outside 1 to 6 falls back to the first stop and first model, but
// leaves the model's position, the arrows and the select button untouched.
void CharSelection::CheckToPresentHeroChar(int n) {
    // Hiding every model first means the caller need not know which one was showing.
    for (const engine::ObjectRef& hero : Heros) menu::SetActive(hero, false);
    const bool known = n >= 1 && n <= kHeroes;
    const HeroStop& stop = kStops[known ? n - 1 : 0];
    if (GameObject* cam = Camera())
        gameObject()
            .world()
            .tweens()
            .MoveLocal(*cam, {stop.cameraX, 4, 113}, 0.5f)
            .SetEase(engine::Ease::Spring)
            .SetDelay(0);
    GameObject* hero = At(Heros, known ? n - 1 : 0);
    if (hero) hero->SetActive(true);
    if (!known) return;
    if (hero) hero->transform().SetLocalPosition(stop.hero);
    SetArrows(stop.left, stop.right);
    if (n == 1)
        if (GameObject* select = Btn_Select.Get()) {
            select->SetActive(true);
            select->transform().SetLocalPosition({0, -300, 0});  // its whole height above the bottom edge
        }
}

// Chooses between two button sets: an owned hero gets Select alone, a locked one gets Buy and
// Watch Video with price and count. It changes neither HeroNumber nor the models, so it can be run
// again after an unlock to refresh the page.
void CharSelection::Check_CurrentHero(int n) {
    Log::Info() << "HeroNumber: " << n;
    if (UnlockString::Heroes().IsUnlocked(n)) {
        menu::SetActive(Btn_Buy, false);
        menu::SetActive(Btn_WatchVideo, false);
        menu::SetActive(Btn_Select, true);
        return;
    }
    Log::Info() << "else out 2: " << n;
    menu::SetActive(Btn_Buy, true);
    menu::SetActive(Btn_WatchVideo, true);
    menu::SetActive(Btn_Select, false);
    // The price list is filled in the scene and may be shorter than the row of heroes, so its own
    // size bounds the index.
    if (n >= 1 && n <= static_cast<int>(HeroPrices.size()))
        SetText(Text_Price, std::to_string(HeroPrices[static_cast<std::size_t>(n - 1)]));
    SetText(Text_VideoCount, std::to_string(VideoCounts().Get(n)));
    Log::Info() << "what is my car index::" << n;
}

// The arrow state set here lasts only on the last hero, where nothing else happens. Otherwise
// CheckToPresentHeroChar sets both arrows again: going from 5 to 6 enables the right arrow, then
// disables it.
void CharSelection::NextChar_Pressed() {
    if (MenuHandler* menuHandler = MenuHandler::Instance.Get())
        menu::SetInteractable(menuHandler->RightArrow, HeroNumber != kHeroes);
    if (HeroNumber <= kHeroes - 1) {
        ++HeroNumber;
        CheckToPresentHeroChar(HeroNumber);
        Check_CurrentHero(HeroNumber);
    }
}

// Mirror of NextChar_Pressed: going from 2 to 1 enables the left arrow, then the first stop
// disables it.
void CharSelection::PrevChar_Pressed() {
    if (MenuHandler* menuHandler = MenuHandler::Instance.Get())
        menu::SetInteractable(menuHandler->LeftArrow, HeroNumber != 1);
    if (HeroNumber > 1) {
        --HeroNumber;
        CheckToPresentHeroChar(HeroNumber);
        Check_CurrentHero(HeroNumber);
    }
}

// Every check comes before the payment: an owned hero is not charged again, a hero without a price
// cannot be bought, and a balance equal to the price is enough.
void CharSelection::Check_Buy() {
    UnlockString heroes = UnlockString::Heroes();
    if (heroes.IsUnlocked(HeroNumber)) return;
    if (HeroNumber < 1 || HeroNumber > static_cast<int>(HeroPrices.size())) return;
    const int price = HeroPrices[static_cast<std::size_t>(HeroNumber - 1)];
    if (GetCoins() < price) return;
    SetCoins(-price);
    heroes.Unlock(HeroNumber);
    // Reads the unlock just stored, so Buy gives way to Select.
    Check_CurrentHero(HeroNumber);
    SetCoinsText();
}

// Adds a signed amount and keeps the old balance as the start of the count. With 500 coins and
// -200, tempcoins is 500, 300 is stored, and the label runs from 500 to 300.
void CharSelection::SetCoins(int coins) {
    tempcoins = GetCoins();
    PlayerPrefs::SetInt(StaticVariables::TotalCoins, tempcoins + coins);
    SetCoinsText();
}

// Reads the end value back from the store, so the new balance must be written before this is
// called.
void CharSelection::SetCoinsText() {
    countingUntil_ = engine::Time::time + 1.0f;  // the count-up's length; then the label shows the balance
    CountCoinsUp(*this, tempcoins, GetCoins(), &CharSelection::SetCashValue);
}

void CharSelection::Update() {
    // Leaves the label to the running count until its time is over. The initial -1 lets the
    // balance show from the first frame.
    if (engine::Time::time >= countingUntil_) SetCashValue(GetCoins());
}

void CharSelection::SetCashValue(int val) {
    SetText(AvailCash_Text, std::to_string(val));
}

int CharSelection::GetCoins() const {
    return PlayerPrefs::GetInt(StaticVariables::TotalCoins);
}

// Called for one watched video. A count of 2 becomes 1 and the hero stays locked; a count of 1
// becomes 0, which unlocks the hero and switches the buttons.
void CharSelection::VideoSucces_UnlockHeroes() {
    VideoCountList counts = VideoCounts();
    const int left = counts.Decrement(HeroNumber);
    SetText(Text_VideoCount, std::to_string(counts.Get(HeroNumber)));
    if (left > 0) return;
    UnlockString::Heroes().Unlock(HeroNumber);
    Check_CurrentHero(HeroNumber);
}

// Records the choice by number for the playing scene. A missing model only leaves the name blank
// in the log.
void CharSelection::FinalCharSelected() {
    StaticVariables::my_charactedSelected = HeroNumber;
    GameObject* hero = At(Heros, HeroNumber - 1);
    Log::Info() << "You Selected " << (hero ? hero->name() : std::string()) << "::HeroNumber: " << HeroNumber;
    if (LevelSelectionManager* levels = LevelSelectionManager::Instance.Get()) levels->HighLight();
}

// The model's Animator comes with the animated models; until it is registered this finds none.
void CharSelection::ShowOtherAnim() {
    if (GameObject* anim = SpidermanAnim.Get())
        engine::ByName::SetField(engine::ByName::Find(anim, "Animator"), "Action", engine::Json(2));
}

void CharSelection::Register(engine::Registry& r) {
    r.Class<CharSelection>("CharSelection")
        .Field("Heros", &CharSelection::Heros)
        .Field("SpidermanAnim", &CharSelection::SpidermanAnim)
        .Field("MainCamera", &CharSelection::MainCamera)
        .Field("Btn_Buy", &CharSelection::Btn_Buy)
        .Field("Btn_WatchVideo", &CharSelection::Btn_WatchVideo)
        .Field("Btn_Select", &CharSelection::Btn_Select)
        .Field("Text_Price", &CharSelection::Text_Price)
        .Field("Text_VideoCount", &CharSelection::Text_VideoCount)
        .Field("HeroPrices", &CharSelection::HeroPrices)
        .Field("HeroVideoCount", &CharSelection::HeroVideoCount)
        .Field("AvailCash_Text", &CharSelection::AvailCash_Text)
        .Field("tempcoins", &CharSelection::tempcoins)
        .Operation("ShowCharOne", &CharSelection::ShowCharOne)
        .Operation("NextChar_Pressed", &CharSelection::NextChar_Pressed)
        .Operation("PrevChar_Pressed", &CharSelection::PrevChar_Pressed)
        .Operation("Check_Buy", &CharSelection::Check_Buy)
        .Operation("FinalCharSelected", &CharSelection::FinalCharSelected)
        .Operation("VideoSucces_UnlockHeroes", &CharSelection::VideoSucces_UnlockHeroes)
        .Operation("CheckOnce", &CharSelection::CheckOnce)
        .Operation("Check_CurrentHero", &CharSelection::Check_CurrentHero)
        .Operation("CheckToPresentHeroChar", &CharSelection::CheckToPresentHeroChar)
        .Operation("HideCharOne", &CharSelection::HideCharOne)
        .Operation("SetCoins", &CharSelection::SetCoins)
        .Operation("SetCoinsText", &CharSelection::SetCoinsText)
        .Operation("SetCashValue", &CharSelection::SetCashValue)
        .Operation("ShowOtherAnim", &CharSelection::ShowOtherAnim);
    // Statics belong to the class rather than to one page, so they are registered under full names
    // instead of as fields.
    r.Static("CharSelection.Instance", &Instance);
    r.Static("CharSelection.HeroNumber", &HeroNumber);
    r.Static("CharSelection.HeroVideoCountPref", &HeroVideoCountPref);
}

#pragma once
// The hero page: six hero models in a row in the backdrop, browsed with arrows while the camera
// glides to the one shown. A locked hero is bought with coins or unlocked by rewarded videos; an
// owned one is chosen for the playing scene. Owned heroes and video counts are read and written only
// through UnlockString and VideoCountList, which repair a bad stored value.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
class Text;
class Camera;
}  // namespace engine

class VideoCountList;

class CharSelection : public engine::Behaviour {
public:
    static inline engine::Ref<CharSelection> Instance;
    std::vector<engine::ObjectRef> Heros;  // hero 1 at 0
    engine::ObjectRef SpidermanAnim;       // the object whose "Animator" gets the "Action" parameter
    static inline int HeroNumber = 1;
    engine::Ref<engine::Camera> MainCamera;
    engine::ObjectRef Btn_Buy;
    engine::ObjectRef Btn_WatchVideo;
    engine::ObjectRef Btn_Select;
    engine::Ref<engine::Text> Text_Price;
    engine::Ref<engine::Text> Text_VideoCount;
    std::vector<int> HeroPrices;  // hero 1 at 0
    std::string HeroVideoCount;   // first video counts, "n_n_n_n_n_n"
    engine::Ref<engine::Text> AvailCash_Text;
    static inline std::string HeroVideoCountPref = "HeroVideoCountPrefA";
    int tempcoins = 0;
    float countingUntil_ = -1;  // Time::time at which the running count ends

    static constexpr int kHeroes = 6;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowCharOne();
    void NextChar_Pressed();
    void PrevChar_Pressed();
    void Check_Buy();
    void FinalCharSelected();
    void VideoSucces_UnlockHeroes();
    void CheckOnce() { Check_CurrentHero(HeroNumber); }
    void Check_CurrentHero(int heroNumber);
    void CheckToPresentHeroChar(int heroNumber);
    void HideCharOne();
    // Pages other than this one show none of the hero models; the number and the camera stay, so that
    // coming back presents the same hero (PresentShown).
    void HideHeroModels();
    void PresentShown();
    void SetCoins(int coins);
    void SetCoinsText();
    void SetCashValue(int val);
    // Between counts the label follows the balance, so coins claimed elsewhere (the daily and
    // welcome bonuses) show here too.
    void Update() override;
    int GetCoins() const;
    void ShowOtherAnim();

    static void Register(engine::Registry& r);

private:
    VideoCountList VideoCounts() const;
    engine::GameObject* Camera() const;
    void SetArrows(bool left, bool right);
};

/*
 * Links services events to the facade and the menu, and builds the text of the reward toast. Two
 * of the rewarded-video hooks end in the facade's request for the next video, while the exit page
 * is reached by name. ToastContent finds the panel and takes its text from ToastTextFor, which
 * hands the current language and translations to ToastText as arguments.
 */
#include "sdk/BridgeManager_Velmora.h"

#include <cctype>

#include "engine/ByName.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/ui/Text.h"
#include "sdk/LanguageText.h"
#include "sdk/MessageKeys.h"
#include "sdk/PluginManager.h"

namespace sdk {
namespace {

constexpr int kZeroForAmountLanguage = 13;  // its coins phrase holds a "0" where the amount goes

// Gives the first run of non-space characters: "  50 coins" gives "50", and an empty or all-space
// message gives an empty string. The casts to unsigned char are needed because std::isspace is
// undefined for negative values other than EOF, and a plain char can be negative.
std::string FirstWord(const std::string& msg) {
    std::size_t begin = 0;
    while (begin < msg.size() && std::isspace(static_cast<unsigned char>(msg[begin]))) ++begin;
    std::size_t end = begin;
    while (end < msg.size() && !std::isspace(static_cast<unsigned char>(msg[end]))) ++end;
    return msg.substr(begin, end - begin);
}

}  // namespace

BridgeManager_Velmora* BridgeManager_Velmora::Instance = nullptr;

// The menu builds on this module: its controller is reached by name.
void BridgeManager_Velmora::ShowExitPage() {
    engine::ByName::CallAny("MenuHandler", "ShowExitPage");
}

void BridgeManager_Velmora::Register(engine::Registry& r) {
    r.Class<BridgeManager_Velmora>("BridgeManager_Velmora")
        .Operation("ToastContent", &BridgeManager_Velmora::ToastContent)
        .Operation("OnSignInEvent", &BridgeManager_Velmora::OnSignInEvent)
        .Operation("OnFacebookShare", &BridgeManager_Velmora::OnFacebookShare)
        .Operation("ShowExitPage", &BridgeManager_Velmora::ShowExitPage)
        .Operation("OnRewardVideoMiddleClosed", &BridgeManager_Velmora::OnRewardVideoMiddleClosed)
        .Operation("OnNoRewardedVideoAdsFound", &BridgeManager_Velmora::OnNoRewardedVideoAdsFound)
        .Operation("MainThreadOnRewardedFinished", &BridgeManager_Velmora::MainThreadOnRewardedFinished);
}

void BridgeManager_Velmora::OnRewardVideoMiddleClosed() {
    if (PluginManager* facade = PluginManager::Instance) facade->RequestRewardedVideoAd();
}

void BridgeManager_Velmora::MainThreadOnRewardedFinished() {
    // Only an exact 0 is changed, so a slowed game time such as 0.5 stays as it is.
    if (engine::Time::timeScale == 0) engine::Time::timeScale = 1;
    if (PluginManager* facade = PluginManager::Instance) facade->RequestRewardedVideoAd();
}

void BridgeManager_Velmora::Awake() {
    Instance = this;
}

void BridgeManager_Velmora::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

std::string BridgeManager_Velmora::ToastText(
    const std::string& msg, int languageIndex,
    const std::function<std::string(const std::string&)>& translate) {
    std::string phrase;
    // The first match in array order wins, so a phrase that contains another one must stand before
    // it; otherwise the shorter one is translated in its place.
    for (std::string_view p : kRewardPhrases)
        if (msg.find(p) != std::string::npos) {
            phrase = p;
            break;
        }
    if (phrase.empty()) return msg;
    const std::string amount = FirstWord(msg);
    if (phrase == kRewardPhrases[0] && languageIndex == kZeroForAmountLanguage) {
        std::string text = translate(phrase);
        std::string out;
        // Each '0' is replaced on its own: with amount 50, "+0 x" becomes "+50 x", and a
        // translation holding "10" would come out as "150".
        for (char c : text) {
            if (c == '0')
                out += amount;
            else
                out += c;
        }
        return out;
    }
    return amount + " " + translate(phrase);
}

std::string BridgeManager_Velmora::ToastTextFor(const std::string& msg) {
    return ToastText(msg, LanguageText::CurrentLanguageIndex(),
                     [](const std::string& k) { return LanguageText::Get(k); });
}

void BridgeManager_Velmora::ToastContent(std::string msg) {
    PluginManager* facade = PluginManager::Instance;
    // With no facade or no panel the toast text is dropped without a log line.
    engine::GameObject* panel = facade ? facade->toastPopUp.Get() : nullptr;
    if (!panel) return;
    if (auto* text = panel->GetComponentInChildren<engine::Text>(true)) text->text = ToastTextFor(msg);
}

}  // namespace sdk

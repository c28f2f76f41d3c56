/*
 * Passes calls made on the world's FacadePort to the live PluginManager. The forwarding methods
 * look the facade up at the moment of the call, so the link stores no pointer and can be installed
 * before a facade exists or remain after it is gone. A call that finds none is logged and dropped,
 * not queued for a later facade.
 */
#include "sdk/FacadeLink.h"

#include "engine/Log.h"
#include "platform/ports/Port.h"
#include "sdk/PluginManager.h"

namespace sdk {
namespace {

// The live facade, or null after one line saying which call found none.
PluginManager* Facade(const char* operation) {
    if (PluginManager* f = PluginManager::Instance) return f;
    engine::Log::Info("facade") << "no services facade in this run: " << operation << " dropped";
    return nullptr;
}

}  // namespace

FacadeLink& FacadeLink::Install(engine::World& world) {
    // The downcast relies on Install returning the very object handed to it, which is a
    // FacadeLink; it is not checked at run time.
    return static_cast<FacadeLink&>(ports::Install<ports::FacadePort>(world, std::make_unique<FacadeLink>()));
}

void FacadeLink::RequestInterstitial() {
    // The text passed to Facade serves only the log line, so nothing but care keeps it equal to
    // the method name when a forwarder is added or renamed.
    if (PluginManager* f = Facade("RequestInterstitial")) f->RequestInterstitial();
}
void FacadeLink::ShowLevelCompletedInterstitialAd() {
    if (PluginManager* f = Facade("ShowLevelCompletedInterstitialAd")) f->ShowLevelCompletedInterstitialAd();
}
void FacadeLink::ShowLevelFailedInterstitialAd() {
    if (PluginManager* f = Facade("ShowLevelFailedInterstitialAd")) f->ShowLevelFailedInterstitialAd();
}
void FacadeLink::RequestRewardedVideoAd() {
    if (PluginManager* f = Facade("RequestRewardedVideoAd")) f->RequestRewardedVideoAd();
}
void FacadeLink::ShowRewardedVideoAd() {
    if (PluginManager* f = Facade("ShowRewardedVideoAd")) f->ShowRewardedVideoAd();
}
void FacadeLink::ShowRewardVideoWithCallback(RewardVideoCallback callback) {
    // The callback is moved on only when a facade is found. Without one it is dropped uncalled, so
    // a caller must not count on an answer.
    if (PluginManager* f = Facade("ShowRewardVideoWithCallback"))
        f->ShowRewardVideoWithCallback(std::move(callback));
}

void FacadeLink::ShowToast(const std::string& msg) {
    if (PluginManager* f = Facade("ShowToast")) f->ShowToast(msg);
}
void FacadeLink::RateUS() {
    if (PluginManager* f = Facade("RateUS")) f->RateUS();
}
void FacadeLink::MoreGames() {
    if (PluginManager* f = Facade("MoreGames")) f->MoreGames();
}
void FacadeLink::NativeShare(int nativeShare) {
    if (PluginManager* f = Facade("NativeShare")) f->NativeShare(nativeShare);
}

void FacadeLink::GoogleSignIn() {
    if (PluginManager* f = Facade("GoogleSignIn")) f->GoogleSignIn();
}
void FacadeLink::ShowAcheivments() {
    if (PluginManager* f = Facade("ShowAcheivments")) f->ShowAcheivments();
}
void FacadeLink::ShowLeaderboard() {
    if (PluginManager* f = Facade("ShowLeaderboard")) f->ShowLeaderboard();
}
void FacadeLink::UnlockAchievment(const std::string& id) {
    if (PluginManager* f = Facade("UnlockAchievment")) f->UnlockAchievment(id);
}
void FacadeLink::PushScoreToLeaderboard(const std::string& id, long long score) {
    if (PluginManager* f = Facade("PushScoreToLeaderboard")) f->PushScoreToLeaderboard(id, score);
}

void FacadeLink::SetReachedPage(int page) {
    if (PluginManager* f = Facade("SetReachedPage")) f->SetReachedPage(page);
}
void FacadeLink::SetReachedPage(const std::string& page) {
    // Both overloads log under the same name, so a dropped call's line does not tell a page number
    // from a page name.
    if (PluginManager* f = Facade("SetReachedPage")) f->SetReachedPage(page);
}

}  // namespace sdk

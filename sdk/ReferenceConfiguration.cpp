/*
 * Fills the base and common configuration records with fixed values, each function returning a new
 * record by value. Fields left unassigned keep the defaults of their own types, so a changed
 * default there also changes the reference. Both functions pick package names by position from one
 * shared list.
 */
#include "sdk/ReferenceConfiguration.h"

namespace sdk {
namespace {
constexpr const char* kSite = "https://www.herorider.example/";
constexpr const char* kStorage = "https://storage.herorider.example/";
// Positions matter: entry 0 is the in-house ad's app, entry 1 serves both the exit game and
// MoreGames, and entry 2 goes with the menu video. Indexing is unchecked, so the list needs at
// least three entries.
const std::vector<std::string> kOtherApps = {"com.herorider.citypatrol", "com.herorider.skystunts",
                                             "com.herorider.trainrush"};
}  // namespace

BaseData ReferenceBaseData() {
    BaseData b;  // both showing types start as ROTATIONAL
    b.BackupRotationalInterstitialAdsCount = 0;
    b.BackupRotationalRewardedAdsCount = 0;
    b.MenuAds = {ADS::ADMOB, ADS::VELMORA};
    b.ExitGame.gameLink = "{server_url}/exit/exit_game.jpg";  // the exit page's picture
    b.ExitGame.gamePackage = kOtherApps[1];
    b.VideoAds = {ADS::VUNGLE, ADS::UNITY, ADS::ADMOB};
    b.RewardVideoAds = {ADS::VUNGLE, ADS::UNITY, ADS::ADMOB};
    b.InterstitialAds = {ADS::VUNGLE, ADS::UNITY, ADS::ADMOB};
    // kSite already ends in a slash, so "share" is appended without one.
    b.Share.FacebookShare = std::string(kSite) + "share";
    b.Share.WhatsAppShare = std::string(kSite) + "share";
    b.Share.TwitterShare = std::string(kSite) + "share";
    b.RatePopUp.isEnabled = false;
    b.RatePopUp.levelNumbers = {3, 7, 10};
    b.RatePopUp.message = "Love Zumbalo - Running Game &#10;  Please Rate us!";
    b.RatePopUp.Coins = 100;
    b.RatePopUp.isNotNowButton = false;
    b.SharePopUp.levelNumbers = {5, 8, 9};
    b.SharePopUp.message = "Love Zumbalo - Running Game &#10;  Please Share!";
    b.SharePopUp.Coins = 100;
    b.AdsDelay = {30, 1, 1};
    b.isBannerAdAvailable = false;
    b.isMiniBannerAdAvailable = false;
    b.isAdaptiveBannerAdAvailable = false;
    b.isalterAds = false;
    b.exitPageAdType = 0;
    return b;
}

CommonData ReferenceCommonData() {
    CommonData c;
    c.MenuAd.excludeMenuAds = kOtherApps;
    // The in-house files come from the content server; "{server_url}" stands for that setting.
    c.MenuAd.VelmoraAd.Landscape_Link = "{server_url}/promo/ad_landscape.jpg";
    c.MenuAd.VelmoraAd.Portrait_Link = "{server_url}/promo/ad_portrait.jpg";
    c.MenuAd.VelmoraAd.PackageName = kOtherApps[0];
    c.ExitPage.Landscape_Link = std::string(kStorage) + "exit/index.html";
    // Copied from the line above, so Landscape_Link has to be assigned first; both orientations
    // then open the same page.
    c.ExitPage.Portrait_Link = c.ExitPage.Landscape_Link;
    c.MoreGames = kOtherApps[1];
    c.MiniMoreGames.isEnabled = false;
    c.MiniMoreGames.folderLocation = "{server_url}/moregames/";
    c.MiniMoreGames.miniGamesPkg = kOtherApps;
    c.MiniMoreGames.version = 1;
    // The braces fill GifAd by position, so the order of the three values has to follow its type.
    c.GifAd = {"{server_url}/promo/ad_video.mp4", kOtherApps[2], "Train Rush"};  // the menu's video panel
    return c;
}

}  // namespace sdk

#pragma once
// The base configuration record: ad networks and their walk, ad delays, banner switches, the rate
// prompt, share texts, the exit flow and the required game version. Its JSON form is the document the
// configuration server sends: keys as the field names, in this order, enumerations as integers, and an
// absent key leaves the field at the default given here.
#include <string>
#include <tuple>
#include <vector>

#include "engine/json/Record.h"
#include "sdk/ADS.h"

namespace sdk {

struct Share {
    std::string FacebookShare;  // also the content link of the Facebook share dialog
    std::string WhatsAppShare;
    std::string TwitterShare;

    static constexpr auto Fields() {
        return std::tuple{engine::Field("FacebookShare", &Share::FacebookShare),
                          engine::Field("WhatsAppShare", &Share::WhatsAppShare),
                          engine::Field("TwitterShare", &Share::TwitterShare)};
    }
    bool operator==(const Share&) const = default;
};

struct RatePopUp {
    bool isEnabled = false;  // the level-gated rate prompt is active
    std::vector<int> levelNumbers;
    std::string message;  // not read
    int Coins = 0;        // not read
    bool isNotNowButton = false;

    static constexpr auto Fields() {
        return std::tuple{engine::Field("isEnabled", &RatePopUp::isEnabled),
                          engine::Field("levelNumbers", &RatePopUp::levelNumbers),
                          engine::Field("message", &RatePopUp::message),
                          engine::Field("Coins", &RatePopUp::Coins),
                          engine::Field("isNotNowButton", &RatePopUp::isNotNowButton)};
    }
    bool operator==(const RatePopUp&) const = default;
};

struct SharePopUp {  // not read
    std::vector<int> levelNumbers;
    std::string message;
    int Coins = 0;

    static constexpr auto Fields() {
        return std::tuple{engine::Field("levelNumbers", &SharePopUp::levelNumbers),
                          engine::Field("message", &SharePopUp::message),
                          engine::Field("Coins", &SharePopUp::Coins)};
    }
    bool operator==(const SharePopUp&) const = default;
};

struct AdsDelay {  // seconds
    float AdToAdDelay = 0;
    float LevelCompletedDelay = 0;
    float LevelFailedDelay = 0;

    static constexpr auto Fields() {
        return std::tuple{engine::Field("AdToAdDelay", &AdsDelay::AdToAdDelay),
                          engine::Field("LevelCompletedDelay", &AdsDelay::LevelCompletedDelay),
                          engine::Field("LevelFailedDelay", &AdsDelay::LevelFailedDelay)};
    }
    bool operator==(const AdsDelay&) const = default;
};

struct Version {
    std::string armv7;  // the version text the game must have; empty: no requirement
    std::string x86;    // not read

    static constexpr auto Fields() {
        return std::tuple{engine::Field("armv7", &Version::armv7), engine::Field("x86", &Version::x86)};
    }
    bool operator==(const Version&) const = default;
};

struct ExitGame {
    std::string gameLink;     // address of the exit-page picture
    std::string gamePackage;  // package opened in the store from the exit page

    static constexpr auto Fields() {
        return std::tuple{engine::Field("gameLink", &ExitGame::gameLink),
                          engine::Field("gamePackage", &ExitGame::gamePackage)};
    }
    bool operator==(const ExitGame&) const = default;
};

struct BaseData {
    ADSHOWINGTYPE InterstitialAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
    ADSHOWINGTYPE RewardedAdsShowingType = ADSHOWINGTYPE::ROTATIONAL;
    int BackupRotationalInterstitialAdsCount = 0;
    int BackupRotationalRewardedAdsCount = 0;
    std::vector<ADS> MenuAds;   // only the first entry is used
    std::vector<ADS> VideoAds;  // not read
    std::vector<ADS> RewardVideoAds;
    std::vector<ADS> InterstitialAds;
    ::sdk::Share Share;
    ::sdk::RatePopUp RatePopUp;
    ::sdk::SharePopUp SharePopUp;
    ::sdk::AdsDelay AdsDelay;
    bool isBannerAdAvailable = false;
    bool isMiniBannerAdAvailable = false;
    bool isAdaptiveBannerAdAvailable = false;
    Version version;
    bool isalterAds = false;
    ::sdk::ExitGame ExitGame;
    int exitPageAdType = 0;
    std::string MoreGames;  // a package identifier (holds a ".") or a publisher name

    static constexpr auto Fields() {
        return std::tuple{
            engine::Field("InterstitialAdsShowingType", &BaseData::InterstitialAdsShowingType),
            engine::Field("RewardedAdsShowingType", &BaseData::RewardedAdsShowingType),
            engine::Field("BackupRotationalInterstitialAdsCount",
                          &BaseData::BackupRotationalInterstitialAdsCount),
            engine::Field("BackupRotationalRewardedAdsCount", &BaseData::BackupRotationalRewardedAdsCount),
            engine::Field("MenuAds", &BaseData::MenuAds),
            engine::Field("VideoAds", &BaseData::VideoAds),
            engine::Field("RewardVideoAds", &BaseData::RewardVideoAds),
            engine::Field("InterstitialAds", &BaseData::InterstitialAds),
            engine::Field("Share", &BaseData::Share),
            engine::Field("RatePopUp", &BaseData::RatePopUp),
            engine::Field("SharePopUp", &BaseData::SharePopUp),
            engine::Field("AdsDelay", &BaseData::AdsDelay),
            engine::Field("isBannerAdAvailable", &BaseData::isBannerAdAvailable),
            engine::Field("isMiniBannerAdAvailable", &BaseData::isMiniBannerAdAvailable),
            engine::Field("isAdaptiveBannerAdAvailable", &BaseData::isAdaptiveBannerAdAvailable),
            engine::Field("version", &BaseData::version),
            engine::Field("isalterAds", &BaseData::isalterAds),
            engine::Field("ExitGame", &BaseData::ExitGame),
            engine::Field("exitPageAdType", &BaseData::exitPageAdType),
            engine::Field("MoreGames", &BaseData::MoreGames)};
    }
    bool operator==(const BaseData&) const = default;
};

}  // namespace sdk

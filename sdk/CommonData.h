#pragma once
// The common configuration record: the in-house cross-promotion (full-screen ad, exit web page,
// more-games set, video ad). Its values come from the start-up scene and are never downloaded; the JSON
// form is the same as the base record's.
#include <string>
#include <tuple>
#include <vector>

#include "engine/json/Record.h"

namespace sdk {

struct Velmora {  // the promoted app of the full-screen ad
    std::string Landscape_Link;
    std::string Portrait_Link;
    std::string PackageName;

    static constexpr auto Fields() {
        return std::tuple{engine::Field("Landscape_Link", &Velmora::Landscape_Link),
                          engine::Field("Portrait_Link", &Velmora::Portrait_Link),
                          engine::Field("PackageName", &Velmora::PackageName)};
    }
    bool operator==(const Velmora&) const = default;
};

struct MenuAd {
    std::vector<std::string> excludeMenuAds;  // apps that never show the full-screen ad
    Velmora VelmoraAd;

    static constexpr auto Fields() {
        return std::tuple{engine::Field("excludeMenuAds", &MenuAd::excludeMenuAds),
                          engine::Field("VelmoraAd", &MenuAd::VelmoraAd)};
    }
    bool operator==(const MenuAd&) const = default;
};

struct ExitPage {
    std::string Landscape_Link;
    std::string Portrait_Link;

    static constexpr auto Fields() {
        return std::tuple{engine::Field("Landscape_Link", &ExitPage::Landscape_Link),
                          engine::Field("Portrait_Link", &ExitPage::Portrait_Link)};
    }
    bool operator==(const ExitPage&) const = default;
};

struct MiniMoreGames {
    bool isEnabled = false;
    std::string folderLocation;  // ends with "/"
    std::vector<std::string> miniGamesPkg;
    int version = 0;  // a change makes the set download again

    static constexpr auto Fields() {
        return std::tuple{engine::Field("isEnabled", &MiniMoreGames::isEnabled),
                          engine::Field("folderLocation", &MiniMoreGames::folderLocation),
                          engine::Field("miniGamesPkg", &MiniMoreGames::miniGamesPkg),
                          engine::Field("version", &MiniMoreGames::version)};
    }
    bool operator==(const MiniMoreGames&) const = default;
};

struct GifAd {
    std::string gameGifLink;
    std::string gamePackage;
    std::string gameName;

    static constexpr auto Fields() {
        return std::tuple{engine::Field("gameGifLink", &GifAd::gameGifLink),
                          engine::Field("gamePackage", &GifAd::gamePackage),
                          engine::Field("gameName", &GifAd::gameName)};
    }
    bool operator==(const GifAd&) const = default;
};

struct CommonData {
    ::sdk::MenuAd MenuAd;
    ::sdk::ExitPage ExitPage;
    std::string MoreGames;  // not read
    ::sdk::MiniMoreGames MiniMoreGames;
    ::sdk::GifAd GifAd;

    static constexpr auto Fields() {
        return std::tuple{engine::Field("MenuAd", &CommonData::MenuAd),
                          engine::Field("ExitPage", &CommonData::ExitPage),
                          engine::Field("MoreGames", &CommonData::MoreGames),
                          engine::Field("MiniMoreGames", &CommonData::MiniMoreGames),
                          engine::Field("GifAd", &CommonData::GifAd)};
    }
    bool operator==(const CommonData&) const = default;
};

}  // namespace sdk

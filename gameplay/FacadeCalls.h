#pragma once
// What the playing scene asks of the services facade, reached through the world's facade port: ads,
// analytics pages and the games service, all fire-and-forget.
#include <string>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "platform/ports/FacadePort.h"
#include "platform/ports/Port.h"

struct FacadeCalls {
    // Analytics pages of the playing scene (values of the analytics page enumeration).
    static constexpr int kGame_Page = 1;
    static constexpr int kLevel_Completed = 8;
    static constexpr int kLevel_Failed = 9;

    using RewardCallback = ports::FacadePort::RewardVideoCallback;

    // The facade of the caller's world (its null stand-in, which logs, when none is installed).
    static ports::FacadePort& Of(const engine::Component& caller) {
        return ports::Of<ports::FacadePort>(caller.gameObject().world());
    }
    // For a step that outlives its caller (a rewarded video's outcome): the current world's facade.
    static ports::FacadePort& OfCurrentWorld() {
        engine::World* world = engine::World::Current();
        return world ? ports::Of<ports::FacadePort>(*world) : ports::FacadePort::Null();
    }

    // Ids of the games service (18 characters each), from the settings "games_leaderboard_coins" and
    // "games_achievement_1" .. "games_achievement_9", with built-in defaults.
    static std::string LeaderboardId();
    static std::string AchievementId(int n);
};

/*
 * Plays a list of levels through the driver by a JSON script and turns the outcomes into an exit
 * code. Once start-up has reached the menu, each level gets its "start" commands one at a time,
 * then the "approach" steps and its own route joined into a single ride. A level counts only when
 * nothing failed and the "complete" page is active at the end. One game serves the whole list, so
 * what a level leaves behind is still there when the next level's start commands run.
 */
#include "Autoplay.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "app/BotRun.h"
#include "app/RouteRider.h"
#include "engine/Application.h"
#include "engine/Driver.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "platform/AdSdkStandIn.h"
#include "platform/ports/Port.h"

using namespace engine;
using Json = nlohmann::json;

namespace {

// "$level" anywhere in a command becomes the level number.
Json Substitute(const Json& j, int level) {
    // Only a string that is exactly "$level" is replaced, and by a number, not text: for level 3,
    // {"n": "$level"} becomes {"n": 3}, while "Level$level" stays as it is.
    if (j.is_string() && j.get<std::string>() == "$level") return level;
    if (j.is_array() || j.is_object()) {
        Json out = j;
        // The items are references into the copy, so assigning to value changes out and leaves the
        // script itself untouched for the next level. Object keys are not substituted.
        for (auto& [key, value] : out.items()) value = Substitute(value, level);
        return out;
    }
    return j;
}

Result<Json> ReadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) return Fail(path + ": cannot be read");
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed JSON comes back as a discarded value, which the next
    // test reports like a wrong shape.
    Json script = Json::parse(text.str(), nullptr, false);
    if (script.is_discarded() || !script.is_object() || !script.contains("routes") ||
        !script["routes"].is_object())
        return Fail(path +
                    ": expected {\"start\": [...], \"approach\": [...], \"routes\": {\"1\": [...], ...}, "
                    "\"complete\": path}");
    return script;
}

bool Active(Driver& driver, const std::string& path) {
    Json a = driver.Handle({{"cmd", "find"}, {"path", path}});
    // Only the first object found at the path is judged; a failed find or an empty result counts
    // as not active.
    return a.value("ok", false) && !a["objects"].empty() && a["objects"][0].value("activeInHierarchy", false);
}

}  // namespace

int RunAutoplay(Game& game, const std::vector<int>& levels) {
    const std::string path = Application::AssetsPath() + "/autoplay.json";
    auto script = ReadScript(path);
    if (!script) {
        Log::Error("autoplay") << script.error();
        game.Shutdown();
        return 1;
    }
    Driver& driver = game.driver();
    // Nobody watches the bot's ads: the test ad answers itself (a rewarded video pays after its length).
    if (auto* ads = dynamic_cast<platform::AdSdkStandIn*>(&ports::Of<ports::AdSdkPort>(game.world())))
        ads->SetAutoAnswer(true);

    // Start-up hands over to the menu by itself; no level starts before it has, and a stuck start-up
    // is an outcome too.
    auto handOff =
        herorider::WaitForHandOff(game, Settings::Current().GetDouble("autoplay_handoff_seconds", 30.0));
    if (!handOff) {
        std::fprintf(stderr, "autoplay: %s; no level played\n", handOff.error().c_str());
        game.Shutdown();
        return 1;
    }
    std::fprintf(stderr, "autoplay: start-up reached MenuScene after %.1f s\n", *handOff);

    std::vector<int> order = levels;
    if (order.empty())
        for (int l = 1; l <= 12; ++l) order.push_back(l);
    const std::string complete = (*script).value("complete", std::string());
    const Json routes = (*script).value("routes", Json::object());
    int completed = 0;
    for (std::size_t n = 0; n < order.size(); ++n) {
        int level = order[n];
        const auto wallStart = std::chrono::steady_clock::now();
        const double simStart = Time::time;
        // Choosing the level as the menu would leave it: progress, the level and the hero.
        Json steps = Json::array();
        for (const Json& c : (*script).value("start", Json::array())) steps.push_back(c);
        const std::string key = std::to_string(level);
        // A level without a route is skipped but stays in order.size(), so it keeps the run from
        // returning 0.
        if (!routes.contains(key)) {
            std::fprintf(stderr, "autoplay: level %d (%zu/%zu) has no route in %s\n", level, n + 1,
                         order.size(), path.c_str());
            continue;
        }
        std::string failure;
        for (const Json& c : steps) {
            Json a = driver.Handle(Substitute(c, level));
            if (!a.value("ok", false)) {
                // The failure quotes the command as the script has it, before substitution, so
                // "$level" can show up in the message. Later start commands are not sent, and the
                // ride is skipped.
                failure = c.dump() + ": " + a.value("error", std::string("failed"));
                break;
            }
        }
        if (failure.empty()) {
            Json route = (*script).value("approach", Json::array());
            for (const Json& s : routes[key]) route.push_back(s);
            RouteRider rider(driver, static_cast<float>(game.options().dt),
                             (*script).value("revive", std::string()), complete);
            if (auto done = rider.Run(Substitute(route, level)); !done) failure = done.error();
        }
        // A ride that ends without an error is not enough: the page must be showing now. With no
        // "complete" path in the script no level can be won.
        bool won = failure.empty() && !complete.empty() && Active(driver, complete);
        if (won) ++completed;
        if (!won && failure.empty()) failure = herorider::NotCompleteReason(game, complete);
        std::string reward;
        if (won && (*script).contains("reward")) {
            Json r = driver.Handle((*script)["reward"]);
            // A string is taken without its JSON quotes; other values are printed as JSON text.
            if (r.value("ok", false))
                reward = r["value"].is_string() ? r["value"].get<std::string>() : r["value"].dump();
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        char figures[160];
        std::snprintf(figures, sizeof figures, ", coins %d, %.1f s played in %.2f s",
                      PlayerPrefs::GetInt("TotalCoins"), Time::time - simStart, wall);
        // The temporary strings behind c_str() live until the end of this whole statement, so they
        // are still valid while fprintf reads them.
        std::fprintf(stderr, "autoplay: level %d (%zu/%zu) %s%s%s%s\n", level, n + 1, order.size(),
                     won ? "complete" : "not complete", reward.empty() ? "" : (", reward " + reward).c_str(),
                     figures, failure.empty() ? "" : (" — " + failure).c_str());
    }
    std::fprintf(stderr, "autoplay: %d of %zu levels complete\n", completed, order.size());
    game.Shutdown();
    // With 12 levels and 11 completed this returns 1. A level listed twice is played and counted
    // twice.
    return completed == static_cast<int>(order.size()) ? 0 : 1;
}

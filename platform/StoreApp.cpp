/*
 * Records opened store links and plays out the trip to the store and back as a pause and resume of
 * the game. Opening a link stores it and raises a flag; the end-of-frame tick turns that flag into
 * a pause with a return time, and a later tick resumes. One mutex guards the links, the installed
 * list and this trip state. Install wires the store into the world first, then into the frame loop
 * and, given a driver, its commands.
 */
#include "platform/StoreApp.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Driver.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "platform/ports/Port.h"

namespace platform {

void StoreApp::OpenDeepLink(std::string_view link) {
    {
        // The link and the flag change under one lock, which is released before logging. The flag
        // doesn't count: two links opened in one frame make one trip.
        std::lock_guard lock(mutex_);
        links_.emplace_back(link);
        leaving_ = true;
    }
    engine::Log::Info("store") << "opened " << link;
}

bool StoreApp::IsAppInstalled(std::string_view package) const {
    std::lock_guard lock(mutex_);
    return std::find(installed_.begin(), installed_.end(), package) != installed_.end();
}

void StoreApp::Tick(double unscaledNow) {
    bool leave = false, back = false;
    {
        std::lock_guard lock(mutex_);
        // A negative backAt_ means the game is not away. With awaySeconds at 1, a link seen at
        // 10.0 sets backAt_ to 11.0, and the first tick at or after that resumes; the 1e-9 absorbs
        // floating-point rounding. One tick either leaves or returns, not both.
        if (leaving_ && backAt_ < 0) {
            leave = true;
            backAt_ = unscaledNow + awaySeconds;
        } else if (backAt_ >= 0 && unscaledNow >= backAt_ - 1e-9) {
            back = true;
            backAt_ = -1;
        }
        leaving_ = false;  // a link opened while away is recorded; the game is away already
    }
    // Outside the lock: the game's pause handlers may open another link.
    if (leave) {
        engine::Log::Info("store") << "left the game for the store page";
        engine::Application::SetPaused(true);
    } else if (back) {
        engine::Log::Info("store") << "back from the store page";
        engine::Application::SetPaused(false);
    }
}

bool StoreApp::Away() const {
    std::lock_guard lock(mutex_);
    return backAt_ >= 0;
}

std::vector<std::string> StoreApp::OpenedLinks() const {
    std::lock_guard lock(mutex_);
    return links_;
}

void StoreApp::ClearLinks() {
    // Empties the record alone: a departure already flagged or a trip under way still runs its
    // course.
    std::lock_guard lock(mutex_);
    links_.clear();
}

std::vector<std::string> StoreApp::InstalledApps() const {
    std::lock_guard lock(mutex_);
    return installed_;
}

void StoreApp::SetInstalledApps(std::vector<std::string> packages) {
    std::lock_guard lock(mutex_);
    installed_ = std::move(packages);
}

std::vector<std::string> ParsePackageList(std::string_view text) {
    std::vector<std::string> out;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        std::string_view item = text.substr(0, comma);
        // With no comma left, text becomes empty and ends the loop. This must precede the
        // blank-item `continue`, or a blank item would repeat forever.
        text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
        const std::size_t first = item.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        // For " com.a " first is 1 and the last non-blank is 5, so the length is 5 - 1 + 1 = 5.
        item = item.substr(first, item.find_last_not_of(" \t") - first + 1);
        if (std::find(out.begin(), out.end(), item) == out.end()) out.emplace_back(item);
    }
    return out;
}

namespace {

using Json = engine::Driver::Json;

engine::Result<std::vector<std::string>> PackagesFrom(const Json& value) {
    if (!value.is_array()) return engine::Fail("\"installed\" must be a list of package names");
    std::vector<std::string> packages;
    for (const Json& item : value) {
        // Stricter than the settings parser: an empty name fails the whole list, and blanks around
        // a name are kept.
        if (!item.is_string() || item.get_ref<const std::string&>().empty())
            return engine::Fail("\"installed\" must hold package names (non-empty strings)");
        const std::string& name = item.get_ref<const std::string&>();
        if (std::find(packages.begin(), packages.end(), name) == packages.end()) packages.push_back(name);
    }
    return packages;
}

void AddCommands(engine::Driver& driver, StoreApp& store) {
    driver.AddCommand("store", "the store app's deep links opened so far; \"clear\": true empties the record",
                      [&store](const Json& request) -> engine::Result<Json> {
                          bool clear = false;
                          if (auto it = request.find("clear"); it != request.end()) {
                              if (!it->is_boolean()) return engine::Fail("\"clear\" must be true or false");
                              clear = it->get<bool>();
                          }
                          Json answer;
                          // Links are read before the clear, so the answer still holds the ones
                          // being erased.
                          answer["links"] = store.OpenedLinks();
                          answer["away"] = store.Away();
                          if (clear) store.ClearLinks();
                          return answer;
                      });
    driver.AddDeviceField("installed", "the package names of the apps installed on the device",
                          [&store](const Json* value) -> engine::Result<Json> {
                              if (value) {
                                  // Parsed in full before storing, so a bad list leaves the
                                  // current one unchanged.
                                  auto packages = PackagesFrom(*value);
                                  if (!packages) return engine::Error{packages.error()};
                                  store.SetInstalledApps(std::move(*packages));
                              }
                              return Json(store.InstalledApps());
                          });
}

}  // namespace

StoreApp& StoreApp::Install(engine::World& world, engine::Driver* driver) {
    auto made =
        std::make_unique<StoreApp>(ParsePackageList(engine::Settings::Current().GetString("installed_apps")));
    // Taken before the move empties `made`; the object stays at its heap address, so the hook and
    // commands can keep this reference while the port's owner keeps it alive.
    StoreApp& store = *made;
    ports::Install<ports::StorePort>(world, std::move(made));
    world.AddFrameHook(engine::FramePhase::EndOfFrame, [&store] { store.Tick(engine::Time::unscaledTime); });
    if (driver) AddCommands(*driver, store);
    return store;
}

}  // namespace platform

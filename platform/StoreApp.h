#pragma once
// The desktop's store app: there is no store on a desktop, so every deep link is recorded (and logged)
// for tests, people and the driver's "store" command, and the apps "installed on the device" are a list
// the run sets: the "installed_apps" setting (package names, comma-separated) at start, the driver's
// {"cmd":"device","installed":[...]} later. Safe from any thread.
//
// Opening a link leaves the game for the store page, as on a phone: at the end of that frame the
// application pauses, and `awaySeconds` of device time later it comes back (a person who looked at the
// page and returned), so that what the game does on coming back (the update dialog going on to the next
// scene, the ad shown on return) happens on the desktop too.
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ports/StorePort.h"

namespace engine {
class Driver;
class World;
}  // namespace engine

namespace platform {

class StoreApp final : public ports::StorePort {
public:
    StoreApp() = default;
    explicit StoreApp(std::vector<std::string> installed) : installed_(std::move(installed)) {}

    void OpenDeepLink(std::string_view link) override;
    bool IsAppInstalled(std::string_view package) const override;

    std::vector<std::string> OpenedLinks() const;  // oldest first
    void ClearLinks();
    std::vector<std::string> InstalledApps() const;
    void SetInstalledApps(std::vector<std::string> packages);
    // Main thread, at the end of each frame: leaves for a link opened since, or comes back.
    void Tick(double unscaledNow);
    bool Away() const;
    double awaySeconds = 1.0;

    // Installs a StoreApp as the world's store (the "installed_apps" setting fills its list) and adds
    // its driver commands: "store", and the "installed" field of "device".
    static StoreApp& Install(engine::World& world, engine::Driver* driver);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> links_;
    std::vector<std::string> installed_;
    bool leaving_ = false;  // a link was opened; the game leaves at the end of the frame
    double backAt_ = -1;    // while away: the device time of coming back
};

// "com.whatsapp, com.facebook.katana" -> both names; blanks and empty items are dropped.
std::vector<std::string> ParsePackageList(std::string_view text);

}  // namespace platform

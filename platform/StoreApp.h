#pragma once
// The device's store app, as the game reaches it: by deep links ("market://details?id=..."). There is
// no store on a desktop, so every link is recorded (and logged) for tests, people and the driver's
// "store" command. Safe from any thread.
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Driver;
}

namespace platform {

class StoreApp {
public:
    static void OpenDeepLink(std::string_view link);
    static std::vector<std::string> OpenedLinks();  // oldest first
    static void Clear();
};

// {"cmd":"store"} answers {"links":[...]}; with "clear":true the record is emptied after answering.
void AddStoreCommands(engine::Driver& driver);

}  // namespace platform

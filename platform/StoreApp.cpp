#include "platform/StoreApp.h"

#include <mutex>

#include "engine/Driver.h"
#include "engine/Log.h"

namespace platform {
namespace {

struct Record {
    std::mutex mutex;
    std::vector<std::string> links;
};

Record& State() {
    static Record* r = new Record();  // never destroyed: a late link from another thread stays safe
    return *r;
}

}  // namespace

void StoreApp::OpenDeepLink(std::string_view link) {
    {
        std::lock_guard lock(State().mutex);
        State().links.emplace_back(link);
    }
    engine::Log::Info("store") << "opened " << link;
}

std::vector<std::string> StoreApp::OpenedLinks() {
    std::lock_guard lock(State().mutex);
    return State().links;
}

void StoreApp::Clear() {
    std::lock_guard lock(State().mutex);
    State().links.clear();
}

void AddStoreCommands(engine::Driver& driver) {
    driver.AddCommand("store", "the store app's deep links opened so far; \"clear\": true empties the record",
                      [](const engine::Driver::Json& request) -> engine::Result<engine::Driver::Json> {
                          bool clear = false;
                          if (auto it = request.find("clear"); it != request.end()) {
                              if (!it->is_boolean()) return engine::Fail("\"clear\" must be true or false");
                              clear = it->get<bool>();
                          }
                          engine::Driver::Json answer;
                          answer["links"] = StoreApp::OpenedLinks();
                          if (clear) StoreApp::Clear();
                          return answer;
                      });
}

}  // namespace platform

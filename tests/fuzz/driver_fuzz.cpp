// Driver requests from hostile bytes: every line gets one answer with "ok", and the driver goes on.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/Driver.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SceneManager.h"
#include "engine/World.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Runs on the first call alone, since a static local keeps its value while the fuzzer calls
    // this function again and again.
    static bool once = [] {
        engine::Log::SetConsole(nullptr, nullptr);
        return true;
    }();
    (void)once;
    engine::Registry registry;
    engine::World world(registry);
    world.CreateObject("Canvas");
    engine::SceneManager scenes(world, "/nonexistent", {"BaseScene", "MenuScene"});
    engine::Driver driver(world, scenes, 1.0f / 60);
    driver.stepFrame = [](float) {};  // frames cost time, not coverage
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    // The comparison admits start equal to the size, so empty input still sends one empty line,
    // and "a\n" sends "a" and then "".
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        // With exceptions off, an answer that is not JSON parses to a discarded value, which is no
        // object and so traps below.
        auto answer = nlohmann::json::parse(driver.HandleLine(line), nullptr, false);
        if (!answer.is_object() || !answer.contains("ok")) __builtin_trap();
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    engine::Log::Clear();
    return 0;
}

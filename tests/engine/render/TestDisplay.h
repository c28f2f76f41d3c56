#pragma once
// A display for window tests: the one named by DISPLAY, else an Xvfb of our own started once per
// test process (1280×720×24), else SDL's offscreen driver. Each test says which one it ran on.
#include <string>

namespace engine::testing {

struct TestDisplay {
    std::string kind;         // "display", "xvfb" or "offscreen"
    std::string videoDriver;  // for WindowConfig::videoDriver: empty or "offscreen"
};

const TestDisplay& AcquireTestDisplay();

}  // namespace engine::testing

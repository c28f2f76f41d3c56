// The ad simulation's script reader on arbitrary bytes: an error or a script, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sdk/AdSimulation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto script = sdk::ParseAdSimScript(std::string(reinterpret_cast<const char*>(data), size));
    if (script && (script->levels < 1 || script->dt <= 0)) __builtin_trap();
    return 0;
}

#pragma once
// The SDK module's components, registered once by the application and by the test world.
namespace engine {
class Registry;
}

namespace sdk {

void RegisterSdk(engine::Registry& r);

}  // namespace sdk

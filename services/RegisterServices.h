#pragma once
// The services layer's components, registered once by the application and by the test world.
namespace engine {
class Registry;
}

namespace services {

void RegisterServices(engine::Registry& r);

}  // namespace services

#pragma once
// The facade as the modules below it see it (services::SdkFacade): the native bridge and the exit page
// reach the facade, the configuration and the store through this, typed.
#include <memory>

#include "services/SdkFacade.h"

namespace sdk {

class PluginManager;

std::unique_ptr<services::SdkFacade> MakeFacadeForServices(PluginManager& facade);

}  // namespace sdk

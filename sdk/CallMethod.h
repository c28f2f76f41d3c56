#pragma once
// One entry of the back-button page stack: what the back button calls while that page is on top.
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace sdk {

enum class MethodType : int { PARAMETERIZED = 0, NONPARAMETERIZED = 1, GAMEOBJECTPARAM = 2 };

struct CallMethod {
    std::string parameter;  // the argument of a PARAMETERIZED entry
    ::sdk::MethodType MethodType = MethodType::NONPARAMETERIZED;
    std::function<void()> fun;                                    // NONPARAMETERIZED
    std::function<void(const std::string&)> function;             // PARAMETERIZED, with parameter
    std::function<void(engine::GameObject*)> functionGameObject;  // GAMEOBJECTPARAM
};

}  // namespace sdk

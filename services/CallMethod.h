#pragma once
// One entry of the back-button page stack: what the back button calls while that page is on top.
#include <functional>
#include <string>

namespace engine {
class GameObject;
}

namespace services {

enum class MethodType : int { PARAMETERIZED = 0, NONPARAMETERIZED = 1, GAMEOBJECTPARAM = 2 };

struct CallMethod {
    std::string parameter;  // the argument of a PARAMETERIZED entry
    ::services::MethodType MethodType = MethodType::NONPARAMETERIZED;
    std::function<void()> fun;                                    // NONPARAMETERIZED
    std::function<void(const std::string&)> function;             // PARAMETERIZED, with parameter
    std::function<void(engine::GameObject*)> functionGameObject;  // GAMEOBJECTPARAM
    // Given by the stack when the entry is pushed (never 0), so that a page removes its own entry and
    // no other, whatever was pushed after it.
    int id = 0;
};

}  // namespace services

#pragma once
// A test world with the engine's components registered, a 1280 x 720 screen and input installed.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/RegisterEngine.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace engine::testing {

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        RegisterEngineComponents(tw.registry());
        tw.world().MakeCurrent();
    }
    // A root canvas without a scaler: canvas units are pixels.
    GameObject& MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
        GameObject& go = tw.Spawn(name);
        go.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return go;
    }
    // A fixed-size element centred at `pos` (canvas units from the parent's centre).
    template <typename... Components>
    GameObject& Widget(const char* name, GameObject& parent, Vector2 pos, Vector2 size) {
        GameObject& go = tw.Spawn(name, &parent.transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        (go.AddComponent<Components>(), ...);
        return go;
    }
    TestWorld tw;
};

}  // namespace engine::testing

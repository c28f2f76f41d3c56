#pragma once
// The hand-over to the loading page, the same from the menu and from the playing scene: the page's
// elements slide in, 0.6 s later the page shows, and when the caller's flag allows it a 0.5 s fill
// (after 0.5 s) reports to the caller's fill operation, which then starts the load and hands it to the
// loading bar.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Image;
}

struct LoadingHandOver {
    // Slides each element in (its MoveUIBase); elements without one stay as they are.
    static void SlideIn(const std::vector<engine::ObjectRef>& elements);
    // Shows the page: its background image and the image's parent. With `gate` set, starts the fill
    // that reports each value to `fillOperation` of `owner`.
    static void Show(engine::Behaviour& owner, const engine::Ref<engine::Image>& background, bool gate,
                     const char* fillOperation);
    // Starts the asynchronous load of `scene` and hands it to the live loading bar. Without a scene
    // manager: an error line under `who`, and false.
    static bool LoadScene(const char* who, const std::string& scene);
};

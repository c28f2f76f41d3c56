#pragma once
// The more-games slider: a horizontal strip of pages (the children of Content), paged by pointer drags
// and the arrow buttons, wrapping at both ends, with one dot per page (the children of DotsRow)
// highlighting the page shown.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
class RectTransform;
}  // namespace engine

class SliderView_Velmora : public engine::Behaviour {
public:
    static SliderView_Velmora* Instance;
    engine::ObjectRef Content;  // the strip
    int childCount = 0;
    engine::ObjectRef ScrollView;  // the visible window
    bool isDragging = false;
    int ShowingItem = 0;
    float pageWidth = 1280;          // the canvas's reference width: one page
    engine::Vector3 delta{0, 0, 0};  // last drag frame's movement; after release x is the snap speed
    engine::Vector3 lastPos{0, 0, 0};
    engine::Vector3 firstPos{0, 0, 0};
    engine::AssetRef CheckedImage;
    engine::AssetRef UnCheckedImage;
    engine::ObjectRef DotsRow;  // one dot per page, in page order
    int PreviousItem = -1;

    // "Left": one page back, "Right": one page forward, wrapping; the strip glides there.
    void Arrow(std::string dir);
    // Places the strip so that page `target` sits in the window's centre at once.
    void SnapTo(int target);
    float StripX() const;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    engine::RectTransform* Strip() const;
    void CountPages();
    void ShowDots();
};

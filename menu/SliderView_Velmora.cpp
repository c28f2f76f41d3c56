/*
 * Runs the paged strip frame by frame. Update recounts the pages, follows a held pointer, and on
 * release lets SliderPaging choose the page and speed; while nothing is dragged the strip glides
 * towards ShowingItem. Arrow changes ShowingItem and leaves the movement to that glide, whereas
 * SnapTo also places the strip. Dots are redrawn when ShowingItem differs from PreviousItem.
 */
#include "menu/SliderView_Velmora.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "menu/SliderPaging.h"

SliderView_Velmora* SliderView_Velmora::Instance = nullptr;

void SliderView_Velmora::Register(engine::Registry& r) {
    r.Class<SliderView_Velmora>("SliderView_Velmora")
        .Field("Content", &SliderView_Velmora::Content)
        .Field("childCount", &SliderView_Velmora::childCount)
        .Field("ScrollView", &SliderView_Velmora::ScrollView)
        .Field("isDragging", &SliderView_Velmora::isDragging)
        .Field("ShowingItem", &SliderView_Velmora::ShowingItem)
        .Field("pageWidth", &SliderView_Velmora::pageWidth)
        .Field("CheckedImage", &SliderView_Velmora::CheckedImage)
        .Field("UnCheckedImage", &SliderView_Velmora::UnCheckedImage)
        .Field("DotsRow", &SliderView_Velmora::DotsRow)
        .Field("PreviousItem", &SliderView_Velmora::PreviousItem)
        .Operation("Arrow", &SliderView_Velmora::Arrow)
        .Operation("SnapTo", &SliderView_Velmora::SnapTo);
    r.Static("SliderView_Velmora.Instance", &SliderView_Velmora::Instance);
}

void SliderView_Velmora::Awake() {
    Instance = this;
    CountPages();
}

void SliderView_Velmora::OnDestroy() {
    // A view that woke later may have taken the instance; it is then left alone.
    if (Instance == this) Instance = nullptr;
}

void SliderView_Velmora::OnEnable() {
    // Gives the first glide after enabling a speed of 100; with delta.x at 0 Glide would move by
    // nothing and the strip would stand still.
    delta.x = 100;
    isDragging = false;
}

engine::RectTransform* SliderView_Velmora::Strip() const {
    return Content ? Content->GetComponent<engine::RectTransform>() : nullptr;
}

float SliderView_Velmora::StripX() const {
    engine::RectTransform* strip = Strip();
    return strip ? strip->anchoredPosition.x : 0;
}

// Pages can be added after Awake, so the count is taken from the strip's children on each call.
// Three pages of 1280 make a strip 3840 wide.
void SliderView_Velmora::CountPages() {
    childCount = Content ? static_cast<int>(Content->transform().childCount()) : 0;
    if (engine::RectTransform* strip = Strip())
        strip->sizeDelta = {pageWidth * static_cast<float>(childCount), 0};
}

void SliderView_Velmora::Arrow(std::string dir) {
    if (childCount <= 0) return;
    if (dir == "Left")
        ShowingItem = SliderPaging::Wrap(ShowingItem - 1, childCount);
    else if (dir == "Right")
        ShowingItem = SliderPaging::Wrap(ShowingItem + 1, childCount);
    else
        engine::Log::Warn("slider") << "arrow \"" << dir << "\" is neither Left nor Right";
}

void SliderView_Velmora::SnapTo(int target) {
    if (childCount <= 0) return;
    ShowingItem = SliderPaging::Wrap(target, childCount);
    if (engine::RectTransform* strip = Strip())
        strip->anchoredPosition = {-pageWidth * static_cast<float>(ShowingItem), 0};
}

void SliderView_Velmora::Update() {
    CountPages();
    if (childCount <= 0) return;
    const engine::Vector3 pointer = engine::Input::mousePosition();
    if (engine::Input::GetMouseButtonDown(0)) {
        lastPos = firstPos = pointer;
        // The press zeroes delta, so a release without any movement counts as a slow drag and not
        // as a flick left from before.
        delta = {0, 0, 0};
        isDragging = true;
    } else if (isDragging && engine::Input::GetMouseButton(0)) {
        // Just the last frame's movement is kept, which is what OnRelease takes as the flick.
        delta = {pointer.x - lastPos.x, pointer.y - lastPos.y, 0};
        lastPos = pointer;
        // The strip follows the finger while it is held, as a scroll view's content does.
        if (engine::RectTransform* strip = Strip()) strip->anchoredPosition.x += delta.x;
    }
    // Tested apart from the branches above, so a press and a release seen in one frame still end
    // the drag.
    if (isDragging && engine::Input::GetMouseButtonUp(0)) {
        const auto release = SliderPaging::OnRelease(ShowingItem, childCount, delta.x, pointer.x - firstPos.x,
                                                     engine::Screen::width);
        ShowingItem = release.page;
        // From here delta.x is the glide speed, until the next press.
        delta.x = release.speed;
        isDragging = false;
    }
    if (!isDragging)
        if (engine::RectTransform* strip = Strip())
            strip->anchoredPosition = {
                SliderPaging::Glide(strip->anchoredPosition.x, ShowingItem, pageWidth, delta.x), 0};
    // A PreviousItem of -1 never equals a wrapped page, so it forces a redraw; BuildSlider uses
    // this after adding dots.
    if (ShowingItem != PreviousItem) {
        PreviousItem = ShowingItem;
        ShowDots();
    }
}

void SliderView_Velmora::ShowDots() {
    if (!DotsRow) return;
    const auto& dots = DotsRow->transform().children();
    for (std::size_t k = 0; k < dots.size(); ++k)
        if (auto* image = dots[k]->gameObject().GetComponent<engine::Image>()) {
            // Dots match pages by child order under DotsRow.
            const bool current = static_cast<int>(k) == ShowingItem;
            image->SetSprite(current ? CheckedImage : UnCheckedImage);
            image->color.a = current ? 1.0f : 0.35f;  // told apart without dot pictures too
        }
}

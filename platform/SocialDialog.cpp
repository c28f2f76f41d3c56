// The social SDK's login page while a login asks the player: a dialog on the native overlay's canvas
// (above every scene), with the permissions asked for and Continue / Cancel. Its shade covers the
// screen, so nothing under it can be pressed while it is open.
#include "engine/GameObject.h"
#include "engine/Refs.h"
#include "engine/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/OverlayWidgets.h"
#include "platform/SocialStandIn.h"

namespace platform {

using overlay::Label;
using overlay::Rect;

void SocialStandIn::ShowDialog(bool shown) {
    if (!shown && !dialog_) return;
    if (!dialog_) {
        engine::World& w = world_;
        // On the native overlay's canvas when there is one; on a canvas of the same rank otherwise.
        engine::GameObject* canvas = w.Find("/NativeOverlay");
        if (!canvas) canvas = &overlay::CreateCanvas(w, "SocialOverlay");
        engine::GameObject& shade = Rect(w, canvas, kDialogPath, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        shade.AddComponent<engine::Image>().color = {0, 0, 0, 0.6f};
        engine::GameObject& box = Rect(w, &shade, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {760, 380});
        box.AddComponent<engine::Image>().color = {0.97f, 0.97f, 0.99f, 1};
        engine::GameObject& bar = Rect(w, &box, "Bar", {0.5f, 1}, {0.5f, 1}, {0, -40}, {760, 80});
        bar.AddComponent<engine::Image>().color = {0.23f, 0.35f, 0.6f, 1};
        bar.GetComponent<engine::Image>()->raycastTarget = false;
        Label(w, bar, 34, {1, 1, 1, 1}, {0, 0}, {700, 80}).SetText("Log in");
        Label(w, box, 28, {0.15f, 0.15f, 0.2f, 1}, {0, 40}, {700, 120})
            .SetText("Hero Rider asks for your public profile,\nemail address and friend list.");
        overlay::Button(w, *canvas, box, "Btn_Cancel", {-150, -120}, {240, 72}, {0.55f, 0.57f, 0.6f, 1},
                        [this] { (void)Answer("cancelled"); })
            .SetText("Cancel");
        overlay::Button(w, *canvas, box, "Btn_Continue", {150, -120}, {240, 72}, {0.23f, 0.35f, 0.6f, 1},
                        [this] { (void)Answer("success"); })
            .SetText("Continue");
        dialog_ = &shade;
    }
    if (engine::GameObject* root = dialog_.Get()) {
        if (root->activeSelf() != shown) root->SetActive(shown);
        // Above a toast or dialog that opened after it was built.
        engine::Transform* parent = root->transform().parent();
        if (shown && parent && root->transform().GetSiblingIndex() + 1 != parent->childCount())
            root->transform().SetSiblingIndex(parent->childCount() - 1);
    }
}

}  // namespace platform

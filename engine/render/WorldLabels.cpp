/*
 * Lays out the text and pictures that live in the world as flat pieces of the UI batch. Collect
 * picks the one camera whose view they follow, builds its projection, then walks the objects and
 * projects two points for each: the object's position and a second one a known world distance
 * away. The pixel distance between the two gives the size on screen. It only appends to the batch
 * and keeps nothing between calls, so the frame can clear the batch and collect again.
 */
#include "engine/render/WorldLabels.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/media/TextureLibrary.h"
#include "engine/render/Matrix4.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SpriteRenderer.h"
#include "engine/scene/TextMesh.h"

namespace engine::render {
namespace {

struct Projector {
    Matrix4 viewProj;
    Vector3 up, right;
    float w = 0, h = 0;
    // Screen pixels of a world point; false behind the camera.
    bool ToScreen(Vector3 p, float& x, float& y) const {
        // The clip-space w is worked out by hand because both the behind-the-camera test and the
        // perspective divide below need it.
        const float cw =
            viewProj.at(3, 0) * p.x + viewProj.at(3, 1) * p.y + viewProj.at(3, 2) * p.z + viewProj.at(3, 3);
        // Stops before a divide by zero or by a negative w, which would mirror a point behind the
        // camera onto the screen. x and y are left untouched.
        if (cw <= 1e-4f) return false;
        const Vector3 ndc = viewProj.MultiplyPoint(p);
        x = (ndc.x / cw * 0.5f + 0.5f) * w;
        // Flipped, as screen y grows downwards: ndc y of 1 gives 0 (the top edge), 0 gives h / 2.
        y = (0.5f - ndc.y / cw * 0.5f) * h;
        return true;
    }
};

}  // namespace

void WorldLabels::Collect(World& world, UiBatcher& ui, GlyphAtlas& atlas, GlBackend& gl, int screenWidth,
                          int screenHeight) {
    Camera* cam = nullptr;
    // The list comes sorted by depth and >= lets a later camera win a tie, so this ends on the
    // screen camera drawn last.
    for (Camera* c : Camera::allCameras(world))
        if (c->targetTexture.empty() && (!cam || c->depth >= cam->depth)) cam = c;
    if (!cam || screenWidth <= 0 || screenHeight <= 0) return;
    const Transform& t = cam->transform();
    Projector pr;
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    // Keeps near above zero and far beyond near, so the projection never gets an empty depth
    // range.
    const float nearZ = std::max(cam->nearClipPlane, 0.001f),
                farZ = std::max(cam->farClipPlane, nearZ + 0.01f);
    const Matrix4 proj = cam->orthographic ? Matrix4::Orthographic(cam->orthographicSize, aspect, nearZ, farZ)
                                           : Matrix4::Perspective(cam->fieldOfView, aspect, nearZ, farZ);
    pr.viewProj = proj * Matrix4::View(t.position(), t.rotation());
    pr.up = t.rotation() * Vector3::Up();
    pr.right = t.rotation() * Vector3::Right();
    pr.w = static_cast<float>(screenWidth), pr.h = static_cast<float>(screenHeight);

    world.ForEachObject([&](GameObject& go) {
        if (!go.activeInHierarchy()) return;
        const Vector3 at = go.transform().position();
        float x = 0, y = 0, tx = 0, ty = 0;
        if (auto* mesh = go.GetComponent<TextMesh>(); mesh && mesh->enabled() && !mesh->text.empty()) {
            if (!pr.ToScreen(at, x, y) || !pr.ToScreen(at + pr.up * mesh->characterSize, tx, ty)) return;
            const float line = std::fabs(y - ty);
            const int size = static_cast<int>(std::lround(line / 1.36f));  // Noto's line is 1.36 em
            if (size < 2 || size > 512) return;
            // The anchor counts row by row in threes: 4 gives col 1, row 1, which moves the box
            // half its width left and half its height up.
            const int col = static_cast<int>(mesh->anchor) % 3, row = static_cast<int>(mesh->anchor) / 3;
            const float boxW = pr.w * 2, boxH = line * 8;
            // The anchor names the point of the text that sits at the object.
            const ScreenRect r{x - boxW * static_cast<float>(col) / 2, y - boxH * static_cast<float>(row) / 2,
                               boxW, boxH};
            ui.Text(r, mesh->text, size, mesh->color, static_cast<TextAlign>(mesh->anchor), atlas,
                    gl.FontTextureId(atlas), 1.0f, mesh->font.uri);
        }
        if (auto* sprite = go.GetComponent<SpriteRenderer>();
            sprite && sprite->enabled() && !sprite->sprite.empty()) {
            std::string_view name = sprite->sprite.uri;
            if (name.substr(0, 7) == "sprite:") name.remove_prefix(7);
            std::shared_ptr<const Texture> pic = TextureLibrary::Find(name);
            const std::uint32_t tex = gl.Texture(std::string(name), pic);
            if (!tex || !pic || !pr.ToScreen(at, x, y) || !pr.ToScreen(at + pr.right * sprite->size, tx, ty))
                return;
            // The second point lies along the camera's right, so this distance is the sprite's
            // width in pixels; a 64 x 32 picture 100 pixels wide comes out 50 tall.
            const float pw = std::hypot(tx - x, ty - y);
            const float ph =
                pw * static_cast<float>(pic->height) / static_cast<float>(std::max(pic->width, 1));
            ui.Quad({x - pw / 2, y - ph / 2, pw, ph}, sprite->color, tex);
        }
    });
}

}  // namespace engine::render

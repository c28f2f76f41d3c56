#include "engine/render/UiCollector.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/World.h"
#include "engine/media/SpriteAtlas.h"
#include "engine/media/TextureLibrary.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawList.h"

namespace engine::render {
namespace {

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
ScreenRect ToScreen(const Rect& r) {
    return {r.x, r.y, r.width, r.height};
}

// A library picture as a GL texture; 0 when there is none. Sprites name their picture in the
// texture library: "sprite:coin" and "texture:coin" show the same one.
std::uint32_t TextureFor(GlBackend& gl, std::string_view nameOrUri, const Texture** picture = nullptr) {
    if (nameOrUri.substr(0, 7) == "sprite:") nameOrUri.remove_prefix(7);
    if (nameOrUri.substr(0, 8) == "texture:") nameOrUri.remove_prefix(8);
    if (nameOrUri.empty()) return 0;
    std::shared_ptr<const Texture> t = TextureLibrary::Find(nameOrUri);
    const std::uint32_t id = gl.Texture(std::string(nameOrUri), t);
    if (id && picture) *picture = t.get();
    return id;
}

// The graphic on a selectable's object shows that selectable's state.
Color Tint(const GameObject& go) {
    const Selectable* s = go.GetComponent<Selectable>();
    if (!s) return {1, 1, 1, 1};
    if (!s->IsInteractable()) return kDisabledTint;
    for (int p = 0; p < 10; ++p)
        if (EventSystem::Pressed(p) == s) return kPressedTint;
    return {1, 1, 1, 1};
}

// What an image shows: an atlas sprite (its rectangle of the atlas and its border) or a whole picture
// of the texture library. No texture: a plain rectangle of the image's colour.
struct ImagePicture {
    std::uint32_t texture = 0;
    UvRect uv;
    float width = 0, height = 0;  // texture pixels
    SpriteBorder border;
};

ImagePicture PictureFor(GlBackend& gl, std::string_view uri) {
    ImagePicture p;
    if (uri.empty()) return p;
    if (std::optional<Sprite> sprite = SpriteAtlas::Find(uri)) {
        const std::shared_ptr<const Texture>& atlas = sprite->GetTexture();
        p.texture = gl.Texture("atlas:" + atlas->name, atlas);
        if (!p.texture) return p;
        const SpriteRect rc = sprite->Rect();
        const float W = static_cast<float>(atlas->width), H = static_cast<float>(atlas->height);
        p.uv = {rc.x / W, (H - rc.y - rc.height) / H, (rc.x + rc.width) / W, (H - rc.y) / H};
        p.width = rc.width, p.height = rc.height;
        p.border = sprite->Border();
        return p;
    }
    const Texture* picture = nullptr;
    p.texture = TextureFor(gl, uri, &picture);
    if (picture) p.width = static_cast<float>(picture->width), p.height = static_cast<float>(picture->height);
    return p;
}

// A sliced image: the sprite's border keeps its pixel size times the canvas's scale.
void DrawSliced(const ImagePicture& p, ScreenRect r, Color c, float scale, UiBatcher& ui) {
    const SpriteBorder b = p.border;
    const float du = p.uv.u1 - p.uv.u0, dv = p.uv.v1 - p.uv.v0;
    ui.NineSlice(
        r, c, p.texture, p.uv, {b.left * scale, b.top * scale, b.right * scale, b.bottom * scale},
        {du * b.left / p.width, dv * b.top / p.height, du * b.right / p.width, dv * b.bottom / p.height});
}

void DrawImage(engine::Image& img, ScreenRect r, Color c, float scale, UiBatcher& ui, GlBackend& gl) {
    const ImagePicture pic = PictureFor(gl, img.sprite.uri);
    if (pic.texture && img.preserveAspect && pic.height > 0) {
        const float aspect = pic.width / pic.height;
        if (r.w / r.h > aspect) {
            float w = r.h * aspect;
            r.x += (r.w - w) / 2, r.w = w;
        } else {
            float h = r.w / aspect;
            r.y += (r.h - h) / 2, r.h = h;
        }
    }
    const std::uint32_t tex = pic.texture;
    const float amount = img.fillAmount();
    if (amount >= 1) {
        const bool sliced = img.imageType == ImageType::Sliced || img.imageType == ImageType::Tiled;
        if (sliced && tex && pic.border.Any() && pic.width > 0 && pic.height > 0)
            DrawSliced(pic, r, c, scale, ui);
        else
            ui.Quad(r, c, tex, pic.uv);
        return;
    }
    switch (img.fillMethod) {
        case FillMethod::Horizontal:
            ui.FillLinear(r, c, tex, amount, false, img.fillOrigin == 1, pic.uv);
            break;
        case FillMethod::Vertical:
            ui.FillLinear(r, c, tex, amount, true, img.fillOrigin == 1, pic.uv);
            break;
        default: {
            // Radial90 and Radial180 are drawn as a full-turn sweep from the same origin: the game's
            // timers and loading rings use Radial360.
            static constexpr float kStart[4] = {0.5f, 0.25f, 0.0f, 0.75f};  // bottom, right, top, left
            const float start = kStart[std::clamp(img.fillOrigin, 0, 3)];
            ui.FillRadial(r, c, tex, amount, img.fillClockwise, pic.uv, start);
        }
    }
}

// The handle in the track's own picture (a rounded track gets a rounded handle), lighter.
void DrawScrollHandle(const Scrollbar& bar, const engine::Image& track, ScreenRect r, Color tint, float scale,
                      UiBatcher& ui, GlBackend& gl) {
    const bool vertical =
        bar.direction == ScrollDirection::BottomToTop || bar.direction == ScrollDirection::TopToBottom;
    const float length = vertical ? r.h : r.w;
    const float handle = std::max(length * bar.size(), std::min(length, 8.0f));
    const float travel = length - handle;
    float offset = travel * bar.value();
    if (bar.direction == ScrollDirection::RightToLeft || bar.direction == ScrollDirection::BottomToTop)
        offset = travel - offset;
    ScreenRect h = vertical ? ScreenRect{r.x + 2, r.y + offset, r.w - 4, handle}
                            : ScreenRect{r.x + offset, r.y + 2, handle, r.h - 4};
    const Color c = Mul({0.92f, 0.92f, 0.92f, 1}, tint);
    const ImagePicture pic = PictureFor(gl, track.sprite.uri);
    if (track.imageType == ImageType::Sliced && pic.texture && pic.border.Any() && pic.width > 0 &&
        pic.height > 0)
        DrawSliced(pic, h, c, scale, ui);
    else
        ui.Quad(h, c);
}

void DrawDropdownList(const Dropdown& dd, UiBatcher& ui, GlyphAtlas& font, GlBackend& gl) {
    int size = 14;
    Color textColor{0.1f, 0.1f, 0.1f, 1};
    float scale = 1;
    if (Canvas* canvas = RectTransform::RootCanvasOf(dd.gameObject()))
        scale = RectTransform::ScaleFactor(*canvas);
    std::string_view face;
    if (const Text* caption = dd.captionText.Get())
        size = caption->fontSize, textColor = caption->color, face = caption->font.uri;
    for (int i = 0; i < static_cast<int>(dd.options.size()); ++i) {
        ScreenRect row = ToScreen(dd.OptionRect(i));
        ui.Quad(row, i == dd.value ? Color{0.85f, 0.9f, 1, 1} : Color{1, 1, 1, 1});
        ui.Quad({row.x, row.y + row.h - 1, row.w, 1}, {0.7f, 0.7f, 0.7f, 1});
        ScreenRect inner{row.x + 10 * scale, row.y, row.w - 20 * scale, row.h};
        ui.Text(inner, dd.options[i], static_cast<int>(std::lround(size * scale)), textColor,
                TextAlign::MiddleLeft, font, gl.FontTextureId(font), 1.0f, face);
    }
}

}  // namespace

void UiCollector::Collect(World& world, UiBatcher& ui, GlyphAtlas& font, GlBackend& gl) {
    std::vector<const Dropdown*> open;
    for (const UiDrawItem& item : UiDrawList::Collect(world)) {
        if (!item.graphic) continue;  // a selectable's bare rectangle catches the pointer but shows nothing
        Graphic& g = *item.graphic;
        GameObject& go = g.gameObject();
        const ScreenRect r = ToScreen(item.screenRect);
        const Color tint = Tint(go);
        const Color c = Mul(g.color, tint);
        if (auto* img = dynamic_cast<engine::Image*>(&g)) {
            DrawImage(*img, r, c, item.canvas ? RectTransform::ScaleFactor(*item.canvas) : 1.0f, ui, gl);
        } else if (auto* text = dynamic_cast<Text*>(&g)) {
            const float scale = item.canvas ? RectTransform::ScaleFactor(*item.canvas) : 1.0f;
            int size = static_cast<int>(std::lround(text->fontSize * scale));
            // Best fit: fontSize is the largest size; shrink until the text fits its rect.
            if (text->bestFit) size = UiBatcher::FitSize(r, text->text, size, 1.0f, text->font.uri);
            const auto align = static_cast<TextAlign>(std::clamp(static_cast<int>(text->alignment), 0, 8));
            if (text->shadowColor.a > 0) {
                // The shadow falls down and right by about 6 % of the size, fading with the words.
                const float off = std::max(1.0f, std::round(size * 0.06f));
                Color shadow = text->shadowColor;
                shadow.a *= c.a;
                ui.Text({r.x + off, r.y + off, r.w, r.h}, text->text, size, shadow, align, font,
                        gl.FontTextureId(font), 1.0f, text->font.uri);
            }
            ui.Text(r, text->text, size, c, align, font, gl.FontTextureId(font), 1.0f, text->font.uri);
        } else if (auto* raw = dynamic_cast<RawImage*>(&g)) {
            const Rect& uv = raw->uvRect;  // bottom-left origin, as texture coordinates go
            std::uint32_t tex = 0;
            bool bottomUp = false;
            if (!raw->textureName.empty()) {
                tex = gl.TargetTexture(raw->textureName);
                bottomUp = tex != 0;  // a render target's rows run bottom to top
                if (!tex) tex = TextureFor(gl, raw->textureName);
            }
            if (!tex && !raw->texture.empty()) tex = TextureFor(gl, raw->texture.uri);
            if (!tex) continue;  // nothing to show yet (a download still under way)
            UvRect u = bottomUp ? UvRect{uv.x, uv.y + uv.height, uv.x + uv.width, uv.y}
                                : UvRect{uv.x, 1 - (uv.y + uv.height), uv.x + uv.width, 1 - uv.y};
            ui.Quad(r, c, tex, u);
        }
        if (auto* bar = go.GetComponent<Scrollbar>(); bar && dynamic_cast<engine::Image*>(&g))
            DrawScrollHandle(*bar, *dynamic_cast<engine::Image*>(&g), r, tint,
                             item.canvas ? RectTransform::ScaleFactor(*item.canvas) : 1.0f, ui, gl);
        if (auto* dd = go.GetComponent<Dropdown>();
            dd && dd->expanded && std::find(open.begin(), open.end(), dd) == open.end())
            open.push_back(dd);
    }
    for (const Dropdown* dd : open) DrawDropdownList(*dd, ui, font, gl);
}

}  // namespace engine::render

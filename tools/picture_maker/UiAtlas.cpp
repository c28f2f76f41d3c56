/*
 * Draws the interface sprites from signed distance functions and packs them into one RGBA picture
 * with a JSON list of where each lies. A shape function gives a point's distance, Canvas::Fill
 * turns it into edge coverage and blends a layer, and functions such as Panel, Coin or Icon build
 * finished canvases from such layers. MakeUiAtlas loads the theme before it looks up the coin and
 * star colours, then draws, places and copies the canvases. WriteUiAtlas only saves the result.
 */
#include "tools/picture_maker/UiAtlas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/ui/Theme.h"

namespace tools {
namespace {

using engine::Color;

constexpr float kPi = 3.14159265358979f;

struct V2 {
    float x, y;
};

// Signed distances in pixels: negative inside.
float RoundedBox(V2 p, V2 c, V2 half, float r) {
    // `half` already includes the rounded corners, so r is taken off it first and subtracted from
    // the distance at the end. With centre 48, half 47 and r 26, a point at y 1 gives qy = 26,
    // then 26 - 26 = 0: exactly the edge.
    const float qx = std::fabs(p.x - c.x) - half.x + r, qy = std::fabs(p.y - c.y) - half.y + r;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - r;
}
float Circle(V2 p, V2 c, float r) {
    return std::hypot(p.x - c.x, p.y - c.y) - r;
}
float Segment(V2 p, V2 a, V2 b, float halfWidth) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    // t is the nearest point's place between a and b; clamping it makes the ends round. a and b
    // must differ, because the squared length is the divisor.
    const float t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy) - halfWidth;
}
// A ring's arc from angle a0 to a1 (radians, clockwise on screen from +x), with round ends.
float Arc(V2 p, V2 c, float radius, float halfWidth, float a0, float a1) {
    // atan2 gives -pi to pi, and the angle is only ever raised by whole turns, so a0 must not lie
    // below -pi. For an arc from pi to 2 pi, a point straight above the centre starts at -pi/2 and
    // becomes 3 pi/2, which is on the arc.
    float a = std::atan2(p.y - c.y, p.x - c.x);
    while (a < a0) a += 2 * kPi;
    if (a <= a1) return std::fabs(std::hypot(p.x - c.x, p.y - c.y) - radius) - halfWidth;
    // In the gap outside the arc, the nearest part is one of the two end discs.
    const V2 e0{c.x + radius * std::cos(a0), c.y + radius * std::sin(a0)};
    const V2 e1{c.x + radius * std::cos(a1), c.y + radius * std::sin(a1)};
    return std::min(Circle(p, e0, halfWidth), Circle(p, e1, halfWidth));
}
// A simple polygon (any winding).
float Polygon(V2 p, const std::vector<V2>& v) {
    float d = 1e30f;
    bool inside = false;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        d = std::min(d, Segment(p, v[j], v[i], 0));
        // Even-odd test: each edge crossed by a ray towards +x flips `inside`. Using the same
        // strict comparison for both ends counts a shared corner once and skips level edges, which
        // would divide by zero.
        if ((v[i].y > p.y) != (v[j].y > p.y) &&
            p.x < (v[j].x - v[i].x) * (p.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
            inside = !inside;
    }
    return inside ? -d : d;
}
float Union(float a, float b) {
    return std::min(a, b);
}
float Cut(float a, float b) {
    // Negating b's distance swaps its inside and outside, so the larger value is negative only for
    // points in a and outside b.
    return std::max(a, -b);
}

// One sprite being drawn: a square or rectangle of RGBA floats, layers composited over each other.
class Canvas {
public:
    Canvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h, Color{0, 0, 0, 0}) {}
    int width() const { return w_; }
    int height() const { return h_; }
    // Paints `color` where the distance is negative, anti-aliased over one pixel; `shade` varies
    // the colour with the pixel (a gradient), 1 leaving it.
    void Fill(const std::function<float(V2)>& dist, Color color,
              const std::function<float(V2)>& shade = nullptr) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const V2 p{x + 0.5f, y + 0.5f};
                // The distance must be in pixels: 0 gives half cover, -0.5 or less full cover, 0.5
                // or more none.
                const float cover = std::clamp(0.5f - dist(p), 0.0f, 1.0f);
                if (cover <= 0) continue;
                const float k = shade ? shade(p) : 1.0f;
                Over(px_[static_cast<std::size_t>(y) * w_ + x],
                     {color.r * k, color.g * k, color.b * k, color.a * cover});
            }
    }
    const Color& At(int x, int y) const { return px_[static_cast<std::size_t>(y) * w_ + x]; }

private:
    // Source-over blending of colours not premultiplied by alpha, hence the division by the new
    // alpha. Half-opaque over half-opaque gives a = 0.5 + 0.5 * 0.5 = 0.75. Over an empty pixel
    // the source colour comes through whole, so soft edges are not darkened.
    static void Over(Color& dst, Color src) {
        const float a = src.a + dst.a * (1 - src.a);
        if (a <= 0) return;
        dst.r = (src.r * src.a + dst.r * dst.a * (1 - src.a)) / a;
        dst.g = (src.g * src.a + dst.g * dst.a * (1 - src.a)) / a;
        dst.b = (src.b * src.a + dst.b * dst.a * (1 - src.a)) / a;
        dst.a = a;
    }
    int w_, h_;
    std::vector<Color> px_;
};

constexpr Color kWhite{1, 1, 1, 1};

// Each channel stops at 1, so brightening can shift the hue: (1, 0.8, 0.15) times 1.25 becomes (1,
// 1, 0.1875).
Color Scale(Color c, float k) {
    return {std::min(1.0f, c.r * k), std::min(1.0f, c.g * k), std::min(1.0f, c.b * k), c.a};
}

// Panels: a rounded body lighter at the top, a thin light rim inside the edge.
Canvas Panel() {
    Canvas c(96, 96);
    // The 1 pixel margin plus this radius must fit in the slicing border of 30 set in MakeUiAtlas,
    // or the corner curves would reach into the stretched parts.
    const float r = 26;
    c.Fill([&](V2 p) { return RoundedBox(p, {48, 48}, {47, 47}, r); }, Scale(kWhite, 0.8f));
    c.Fill(
        [&](V2 p) {
            return RoundedBox(p, {48, 48}, {44, 44}, r - 3);
        },
        kWhite, [](V2 p) { return 1.0f - 0.12f * p.y / 96.0f; });
    return c;
}

// Buttons: a raised body (lighter top half, a darker lip along the bottom) that reads as pressable.
Canvas Button() {
    Canvas c(96, 96);
    const float r = 28;
    c.Fill([&](V2 p) { return RoundedBox(p, {48, 48}, {47, 47}, r); }, Scale(kWhite, 0.62f));
    c.Fill(
        [&](V2 p) {
            // The face ends at y 86 and the body at 95, so 9 pixels of the darker body show below
            // as the lip, against 1 pixel at the top.
            return RoundedBox(p, {48, 44}, {45, 42}, r - 2);
        },
        kWhite, [](V2 p) { return p.y < 40 ? 1.0f : 0.86f; });
    c.Fill([&](V2 p) { return Segment(p, {26, 14}, {70, 14}, 3); }, {1, 1, 1, 0.45f});
    return c;
}

// The chosen one of a row of buttons (the language board): the button with a dark inner ring.
Canvas ButtonSelected() {
    Canvas c = Button();
    c.Fill(
        [](V2 p) {
            // The absolute value turns a filled shape into its outline, and subtracting 2.5 makes
            // that 5 pixels wide. The ring's corner curves end at x 31, just inside the border of
            // 32.
            return std::fabs(RoundedBox(p, {48, 44}, {38, 35}, 21)) - 2.5f;
        },
        Scale(kWhite, 0.35f));
    return c;
}

// A round button face (pause, arrows on the play screen).
Canvas Round() {
    Canvas c(112, 112);
    c.Fill([](V2 p) { return Circle(p, {56, 56}, 55); }, Scale(kWhite, 0.62f));
    c.Fill(
        [](V2 p) {
            return Circle(p, {56, 52}, 51);
        },
        kWhite, [](V2 p) { return p.y < 50 ? 1.0f : 0.86f; });
    return c;
}

// A selection frame: a rounded outline only.
Canvas Frame() {
    Canvas c(96, 96);
    c.Fill([](V2 p) { return std::fabs(RoundedBox(p, {48, 48}, {44, 44}, 24)) - 3.5f; }, kWhite);
    return c;
}

constexpr int kIcon = 112;
constexpr V2 kMid{56, 56};

Canvas Icon(const std::function<float(V2)>& shape, Color color = kWhite) {
    Canvas c(kIcon, kIcon);
    c.Fill(shape, color);
    return c;
}

Canvas Coin(Color gold, Color dark) {
    Canvas c(kIcon, kIcon);
    c.Fill([](V2 p) { return Circle(p, kMid, 52); }, dark);
    c.Fill([](V2 p) { return Circle(p, {56, 53}, 47); }, gold);
    c.Fill([](V2 p) { return std::fabs(Circle(p, {56, 53}, 34)) - 3; }, dark);
    c.Fill([](V2 p) { return RoundedBox(p, {56, 53}, {7, 20}, 5); }, Scale(gold, 1.25f));
    return c;
}

std::vector<V2> StarPoints(V2 c, float outer, float inner) {
    std::vector<V2> v;
    for (int i = 0; i < 10; ++i) {
        // Starts at the top (-pi/2) and steps 36 degrees, with even indices on the outer radius,
        // so ten points make five tips.
        const float a = -kPi / 2 + i * kPi / 5;
        const float r = i % 2 ? inner : outer;
        v.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return v;
}

Canvas Star(Color gold, Color dark) {
    Canvas c(kIcon, kIcon);
    const auto outer = StarPoints({56, 60}, 54, 23), inner = StarPoints({56, 60}, 44, 18);
    c.Fill([&](V2 p) { return Polygon(p, outer) - 1.5f; }, dark);
    c.Fill([&](V2 p) { return Polygon(p, inner); }, gold);
    return c;
}

float Lock(V2 p) {
    // Angles pi to 2 pi are the upper half of the ring, since y grows downwards. The legs start
    // where the arc ends, at x 56 - 22 and 56 + 22, and reach y 58, past the body's top at 50, so
    // no gap opens.
    const float shackle = Union(Arc(p, {56, 44}, 22, 7, kPi, 2 * kPi),
                                Union(Segment(p, {34, 44}, {34, 58}, 7), Segment(p, {78, 44}, {78, 58}, 7)));
    const float body = RoundedBox(p, {56, 78}, {36, 28}, 9);
    const float hole = Union(Circle(p, {56, 72}, 8), Segment(p, {56, 74}, {56, 90}, 4));
    return Cut(Union(shackle, body), hole);
}

float Tick(V2 p) {
    return Union(Segment(p, {22, 60}, {46, 84}, 9), Segment(p, {46, 84}, {92, 30}, 9));
}

float Speaker(V2 p) {
    return Union(RoundedBox(p, {26, 56}, {12, 16}, 3), Polygon(p, {{30, 42}, {58, 20}, {58, 92}, {30, 70}}));
}
float SoundOn(V2 p) {
    return Union(Speaker(p),
                 Union(Arc(p, {58, 56}, 18, 5, -0.9f, 0.9f), Arc(p, {58, 56}, 36, 5, -0.9f, 0.9f)));
}
float SoundOff(V2 p) {
    return Union(Speaker(p), Union(Segment(p, {70, 40}, {100, 72}, 6), Segment(p, {100, 40}, {70, 72}, 6)));
}

float Video(V2 p) {
    const float body = RoundedBox(p, {46, 56}, {36, 26}, 9);
    const float lens = Polygon(p, {{84, 50}, {106, 34}, {106, 78}, {84, 62}});
    const float play = Polygon(p, {{36, 42}, {60, 56}, {36, 70}});
    return Cut(Union(body, lens), play);
}

float Home(V2 p) {
    const float roof = Polygon(p, {{56, 10}, {108, 56}, {96, 56}, {96, 100}, {16, 100}, {16, 56}, {4, 56}});
    const float door = RoundedBox(p, {56, 86}, {11, 16}, 3);
    // The walls end at y 100 and grow by 2 to 102, where the door also ends (86 + 16), so the
    // opening runs through the bottom edge. Move both together.
    return Cut(roof - 2, door);
}

float Retry(V2 p) {
    // The sweep is 1.8 pi, which leaves a gap of 0.2 pi near the top; the arrowhead covers its
    // right end.
    const float ring = Arc(p, kMid, 34, 8, -kPi * 0.35f, kPi * 1.45f);
    // The arrowhead at the ring's open end (upper right), pointing along the turn.
    const float head = Polygon(p, {{70, 6}, {98, 30}, {64, 44}});
    return Union(ring, head);
}

float Next(V2 p) {
    return Union(Polygon(p, {{24, 18}, {84, 56}, {24, 94}}) - 3, RoundedBox(p, {94, 56}, {7, 38}, 4));
}

float Pause(V2 p) {
    return Union(RoundedBox(p, {36, 56}, {13, 40}, 5), RoundedBox(p, {76, 56}, {13, 40}, 5));
}

float ArrowLeft(V2 p) {
    return Union(Segment(p, {70, 18}, {34, 56}, 11), Segment(p, {34, 56}, {70, 94}, 11));
}
float ArrowRight(V2 p) {
    return Union(Segment(p, {42, 18}, {78, 56}, 11), Segment(p, {78, 56}, {42, 94}, 11));
}

struct Entry {
    std::string name;
    Canvas canvas;
    std::array<int, 4> border{0, 0, 0, 0};  // left, bottom, right, top
};

Color ThemeColor(const char* name, Color fallback) {
    // Relies on the theme MakeUiAtlas loads beforehand; the fallback serves when the lookup finds
    // nothing.
    auto c = engine::Theme::Find(name);
    return c ? *c : fallback;
}

}  // namespace

engine::Result<UiAtlas> MakeUiAtlas(const std::string& themePath) {
    // A theme that fails to load ends the build here; the fallback colours do not cover that case.
    if (auto r = engine::Theme::Load(themePath); !r) return engine::Error{r.error()};
    const Color gold = ThemeColor("Gold", {1, 0.8f, 0.15f, 1});
    const Color dark = ThemeColor("GoldDark", {0.8f, 0.5f, 0.1f, 1});
    std::vector<Entry> entries;
    entries.push_back({"Panel", Panel(), {30, 30, 30, 30}});
    entries.push_back({"Button", Button(), {32, 32, 32, 32}});
    entries.push_back({"ButtonSelected", ButtonSelected(), {32, 32, 32, 32}});
    entries.push_back({"Frame", Frame(), {30, 30, 30, 30}});
    entries.push_back({"Round", Round()});
    entries.push_back({"Coin", Coin(gold, dark)});
    entries.push_back({"Star", Star(gold, dark)});
    entries.push_back({"Lock", Icon(Lock)});
    entries.push_back({"Tick", Icon(Tick)});
    entries.push_back({"SoundOn", Icon(SoundOn)});
    entries.push_back({"SoundOff", Icon(SoundOff)});
    entries.push_back({"Video", Icon(Video)});
    entries.push_back({"Home", Icon(Home)});
    entries.push_back({"Retry", Icon(Retry)});
    entries.push_back({"Next", Icon(Next)});
    entries.push_back({"Pause", Icon(Pause)});
    entries.push_back({"ArrowLeft", Icon(ArrowLeft)});
    entries.push_back({"ArrowRight", Icon(ArrowRight)});

    // Shelves left to right with a clear gutter, so linear filtering never reaches a neighbour.
    constexpr int kWidth = 512, kGutter = 4;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = kGutter, y = kGutter, shelf = 0;
    for (const Entry& e : entries) {
        // Starts a new shelf when the sprite and its gutter would pass 512. After four 96 pixel
        // sprites x is 404, and 404 + 112 + 4 = 520, so Round goes to y 4 + 96 + 4 = 104. The fit
        // is not tested again, which limits a sprite to 504 pixels in width.
        if (x + e.canvas.width() + kGutter > kWidth) x = kGutter, y += shelf + kGutter, shelf = 0;
        places.push_back({x, y});
        x += e.canvas.width() + kGutter;
        shelf = std::max(shelf, e.canvas.height());
    }
    // Rounds up to a multiple of 16: the last shelf starts at 452, and 452 + 112 + 4 = 568 becomes
    // 576.
    const int height = (y + shelf + kGutter + 15) / 16 * 16;

    UiAtlas atlas;
    atlas.width = kWidth;
    atlas.height = height;
    atlas.rgba.assign(static_cast<std::size_t>(kWidth) * height * 4, 0);
    nlohmann::ordered_json list;
    list["picture"] = "UiAtlas.png";
    list["sprites"] = nlohmann::ordered_json::object();
    auto byte = [](float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        const Place at = places[i];
        for (int py = 0; py < e.canvas.height(); ++py)
            for (int px = 0; px < e.canvas.width(); ++px) {
                const Color& c = e.canvas.At(px, py);
                std::uint8_t* out =
                    &atlas.rgba[(static_cast<std::size_t>(at.y + py) * kWidth + at.x + px) * 4];
                // Transparent pixels keep the sprite's colour, so edges filter without dark fringes.
                out[0] = byte(c.a > 0 ? c.r : 1), out[1] = byte(c.a > 0 ? c.g : 1),
                out[2] = byte(c.a > 0 ? c.b : 1), out[3] = byte(c.a);
            }
        nlohmann::ordered_json sprite;
        sprite["rect"] = {at.x, at.y, e.canvas.width(), e.canvas.height()};
        // An all-zero border marks a sprite that is not sliced, and its entry then has no border
        // key.
        if (e.border != std::array<int, 4>{0, 0, 0, 0}) sprite["border"] = e.border;
        list["sprites"][e.name] = sprite;
    }
    // The language board's buttons: the button face, and the ringed face of the chosen one.
    list["sprites"]["LanguageButton"] = list["sprites"]["Button"];
    list["sprites"]["LanguageButtonSelected"] = list["sprites"]["ButtonSelected"];
    atlas.list = list.dump(1) + "\n";
    return atlas;
}

engine::Result<void> WriteUiAtlas(const std::string& folder, const UiAtlas& atlas) {
    // The error code keeps this call from throwing; a folder that cannot be made shows up as the
    // failed write below.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string png = folder + "/UiAtlas.png";
    if (!stbi_write_png(png.c_str(), atlas.width, atlas.height, 4, atlas.rgba.data(), atlas.width * 4))
        return engine::Fail(png + ": cannot write");
    std::ofstream list(folder + "/UiAtlas.json", std::ios::binary);
    list << atlas.list;
    if (!list) return engine::Fail(folder + "/UiAtlas.json: cannot write");
    return engine::Ok();
}

}  // namespace tools

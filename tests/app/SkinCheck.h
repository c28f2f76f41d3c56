#pragma once
// A page's look in a screenshot of the running program: the frame is not mostly one colour, and every
// button a person could press is drawn where the pointer reaches it (its face colour fills its
// rectangle, in each quarter, rather than lying beside it or not being drawn at all).
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "tests/app/GameProcess.h"
#include "tests/engine/render/Picture.h"

namespace hr_test {

struct PageLook {
    float largestColourShare = 1;
    int buttons = 0;                  // buttons looked at
    std::vector<std::string> faults;  // empty when the page reads right
};

// A pixel of a button's face: the face colour shaded by the sprite's light (0.55..1.05 of it).
inline bool IsFace(const std::uint8_t* p, const float (&c)[3]) {
    const float dot = p[0] * c[0] + p[1] * c[1] + p[2] * c[2];
    const float len = (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) * 255.0f;
    if (len <= 0) return false;
    const float k = dot / len;
    if (k < 0.55f || k > 1.05f) return false;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(p[i] - k * c[i] * 255.0f) > 40) return false;
    return true;
}

// `scrolled`: a strip under the page whose buttons off screen wait for its scrollbar.
inline PageLook LookAt(GameProcess& game, const std::string& page, const std::string& shot,
                       const std::string& scrolled = "") {
    using nlohmann::json;
    PageLook look;
    const json taken = game.Send({{"cmd", "screenshot"}, {"path", shot}});
    engine::testing::Picture pic;
    if (!taken.value("ok", false) || !pic.Load(shot)) {
        look.faults.push_back("no screenshot: " + taken.dump());
        return look;
    }
    look.largestColourShare = pic.LargestColourShare();
    if (look.largestColourShare > 0.6f)
        look.faults.push_back(shot + " is mostly one colour (" + std::to_string(look.largestColourShare) +
                              ")");
    const json found = game.Send({{"cmd", "find"}, {"component", "Selectable"}});  // kept: the loop reads it
    for (const json& o : found["objects"]) {
        const std::string path = o["path"];
        if (!o["activeInHierarchy"].get<bool>() || path.rfind(page + "/", 0) != 0) continue;
        const json w = game.Send({{"cmd", "where"}, {"path", path}});
        if (!w.value("pressable", false)) {
            const bool waits =
                !scrolled.empty() && path.rfind(scrolled + "/", 0) == 0 && !w.value("onScreen", true);
            // Switched off or hidden for now is the page's choice; off screen or covered is a fault.
            const std::string why = w.value("reason", std::string());
            if (!waits && why.find("interactable") == std::string::npos &&
                why.find("transparent") == std::string::npos)
                look.faults.push_back(path + " cannot be pressed: " + w.value("reason", std::string()));
            continue;
        }
        const json color =
            game.Send({{"cmd", "get"}, {"path", path}, {"component", "Image"}, {"field", "color"}});
        if (!color.value("ok", false)) continue;  // a bare hit area has no face
        const float c[3] = {color["value"][0].get<float>(), color["value"][1].get<float>(),
                            color["value"][2].get<float>()};
        ++look.buttons;
        const json r = w["rect"];
        const float x0 = r[0], y0 = r[1], width = r[2], height = r[3];
        if (color["value"][3].get<float>() < 0.9f) {
            // A see-through control (the riding controls) takes the colour of the game behind it:
            // its white icon or word must show in its middle instead.
            int marks = 0, all = 0;
            for (float y = y0 + height * 0.2f; y < y0 + height * 0.8f && y < pic.height; y += 1)
                for (float x = x0 + width * 0.2f; x < x0 + width * 0.8f && x < pic.width; x += 1) {
                    if (x < 0 || y < 0) continue;
                    ++all;
                    const std::uint8_t* p = pic.At(x, y);
                    marks += p[0] > 200 && p[1] > 200 && p[2] > 200;
                }
            if (all == 0 || marks * 100 < all * 3)
                look.faults.push_back(path + ": no icon or word drawn in the middle of " + r.dump());
            continue;
        }
        // A white image is an icon button (the sound switch): its icon, not a face, fills it.
        const bool icon = c[0] > 0.9f && c[1] > 0.9f && c[2] > 0.9f;
        int faceAll = 0, sampledAll = 0;
        for (int q = 0; q < 4; ++q) {
            // A quarter of the rectangle, kept off the rounded corners and the edge's anti-aliasing.
            const float qx = x0 + (q % 2) * width / 2, qy = y0 + (q / 2) * height / 2;
            int face = 0, all = 0;
            for (float y = qy + 2; y < qy + height / 2 - 2 && y < pic.height; y += 2)
                for (float x = qx + 2; x < qx + width / 2 - 2 && x < pic.width; x += 2) {
                    if (x < 0 || y < 0) continue;
                    ++all;
                    face += IsFace(pic.At(x, y), c);
                }
            faceAll += face, sampledAll += all;
            if (all == 0 || face * 100 < all * (icon ? 3 : 8)) {
                look.faults.push_back(path + ": quarter " + std::to_string(q) + " of " + r.dump() +
                                      " shows " + std::to_string(face) + " of " + std::to_string(all) +
                                      " pixels in its face colour");
                break;
            }
        }
        if (sampledAll > 0 && faceAll * 100 < sampledAll * (icon ? 4 : 25))
            look.faults.push_back(path + ": only " + std::to_string(faceAll) + " of " +
                                  std::to_string(sampledAll) + " pixels of " + r.dump() +
                                  " show its face colour");
    }
    return look;
}

}  // namespace hr_test

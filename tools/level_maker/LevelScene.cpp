/*
 * Generates the game scene, the bike prefabs and their file texts. Small helpers build components
 * and objects as JSON through the chained builder O; MakeLevel, Interface and the prefab functions
 * assemble them, Scene joins the parts, and Files turns the finished documents into text. Objects
 * refer to one another by absolute path strings such as "/UI/Pages/Pause_UI", and nothing here
 * checks them, so renaming or moving an object means changing the strings that name it, odd
 * spellings included. Positions are plain numbers too, so a zone, its target place and its spawn
 * place have to be moved together.
 */
#include "tools/level_maker/LevelScene.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "tools/level_maker/DocumentText.h"

namespace level_maker {

namespace {

// Layer numbers as written to the "layer" field. Trigger boxes made by Zone go on kZones; the
// ground, the ramp and the edge walls share kGround; the riding bike, the heroes and the jump gate
// have layers of their own.
constexpr int kDefault = 0, kUiLayer = 5, kBikeBody = 8, kPlayer = 10, kZones = 12, kJumpGates = 13,
              kGround = 14;

// The float parameters turn whole arguments into floating-point numbers: V(0, 1, 4) is written as
// [0.0, 1.0, 4.0], whereas a Json::array({1280, 720}) stays integer.
Json V(float x, float y, float z) {
    return Json::array({x, y, z});
}
Json C(float r, float g, float b) {
    return Json::array({r, g, b});
}

// One object of the document, built up with chained calls.
struct O {
    // Starts as null and becomes an object with its name. Nested parts such as "transform" come
    // into being when first set, so what no call sets stays out of the document.
    Json j;
    explicit O(const std::string& name) { j["name"] = name; }
    O& Tag(const std::string& t) {
        j["tag"] = t;
        return *this;
    }
    O& Layer(int l) {
        j["layer"] = l;
        return *this;
    }
    O& Off() {
        j["active"] = false;
        return *this;
    }
    O& At(float x, float y, float z) {
        j["transform"]["position"] = V(x, y, z);
        return *this;
    }
    O& Rot(float x, float y, float z) {
        j["transform"]["rotation"] = V(x, y, z);
        return *this;
    }
    O& Scale(float x, float y, float z) {
        j["transform"]["scale"] = V(x, y, z);
        return *this;
    }
    // The first call creates the array. Components are kept in the order of the calls, and nothing
    // stops the same type being added twice.
    O& Add(Json component) {
        j["components"].push_back(std::move(component));
        return *this;
    }
    // Copies the child as it is now. A child has to be complete before it is passed in: later
    // calls on c do not reach the copy in the parent. The functions below therefore build from the
    // inside out.
    O& Child(const O& c) {
        j["children"].push_back(c.j);
        return *this;
    }
    // For children that are not built with O, such as the prefab instances under BikeTemplates.
    O& Child(Json c) {
        j["children"].push_back(std::move(c));
        return *this;
    }
    // The text's face: button words in bold, titles in the display face, in the title colour.
    O& Face(const std::string& font) {
        // Changes the Text components the object already has and does not go down into children,
        // so Face, Bold and Display must follow the call that adds the Text.
        for (Json& c : j["components"])
            if (c["type"] == "Text") c["font"] = "font:" + font;
        return *this;
    }
    O& Bold() { return Face("NotoSans-Bold"); }
    O& Display(const std::string& color = "theme:Title") {
        // The shadow is the title's whatever colour is asked for, so the headings in
        // theme:Negative and theme:Gold keep it as well.
        for (Json& c : j["components"])
            if (c["type"] == "Text") c["color"] = color, c["shadowColor"] = "theme:TitleShadow";
        return Face("Display");
    }
};

// Writes "type" first and then copies the fields, so a field called "type" would overwrite it. The
// library reads a braced list as an object when its elements are all pairs that begin with a
// string, which is how the calls below write their fields; where a list is meant, Json::array says
// so.
Json Comp(const std::string& type, Json fields = Json::object()) {
    Json c = {{"type", type}};
    for (auto& [k, v] : fields.items()) c[k] = v;
    return c;
}
// A model from assets/models, in its own colours.
Json Model(const std::string& name) {
    return Comp("MeshRenderer", {{"model", "model:" + name}});
}
// Light thrown on the ground (a lamp's pool, a headlight's beam): see-through, unlit, no shadow.
Json LightPool(float opacity) {
    return Comp("MeshRenderer", {{"model", "model:LightPool"},
                                 {"color", Json::array({1, 1, 1, opacity})},
                                 {"unlit", true},
                                 {"castShadows", false}});
}
Json Mesh(const std::string& shape, Json color) {
    // The document stores a shape as its index in this list, "plane" as 4 for example, so
    // reordering the names changes what existing calls draw.
    static const std::array<const char*, 6> shapes = {"box",      "sphere", "capsule",
                                                      "cylinder", "plane",  "torus"};
    // A name that is not in the list keeps 0 and comes out as a box, without an error.
    int n = 0;
    for (int i = 0; i < 6; ++i)
        if (shape == shapes[i]) n = i;
    return Comp("MeshRenderer", {{"shape", n}, {"color", std::move(color)}});
}
Json Box(float x, float y, float z, bool trigger = false) {
    Json b = Comp("BoxCollider", {{"size", V(x, y, z)}});
    // Written just for triggers; a solid collider has no such field.
    if (trigger) b["isTrigger"] = true;
    return b;
}
// One binding: a method called on a component of the object at a path. The argument is left out
// when null, and 0.0f is not null, so the release of a hold button does pass its 0.
Json Call(const std::string& target, const std::string& component, const std::string& method,
          Json arg = nullptr) {
    Json b = {{"target", target}, {"component", component}, {"method", method}};
    if (!arg.is_null()) b["arg"] = std::move(arg);
    return b;
}
// The action buttons of the end pages, the pause page and the video buttons, with the click sound.
Json Action(const std::string& method, Json arg = nullptr) {
    // The method comes first and the click sound second, both on the /ActionButtons object that
    // Scene creates. The argument tells uses of one method apart: the garage's video button passes
    // 1 to Call_RewardVideo, the doubling button passes 3.
    return Json::array({Call("/ActionButtons", "BtnAct_AdsRelated", method, std::move(arg)),
                        Call("/ActionButtons", "BtnAct_AdsRelated", "Btn_Sound")});
}

// A trigger zone on the zones layer: a box the bike or the hero passes through.
O Zone(const std::string& name, float x, float y, float z, float sx, float sy, float sz,
       const std::string& tag = "") {
    O o(name);
    if (!tag.empty()) o.Tag(tag);
    // The position is the box's centre. The ground's top is at 0, so a zone 3 high needs y = 1.5
    // to stand on it.
    o.Layer(kZones).At(x, y, z).Add(Box(sx, sy, sz, true));
    return o;
}
// A zone with a flat marker on the ground showing where it is.
O MarkedZone(const std::string& name, float x, float z, float size, Json color, const std::string& tag = "") {
    // The marker is placed relative to the zone's centre: 1.5 - 1.45 puts it 0.05 above the
    // ground, over the road at 0.02 and the stage pad at 0.03, so that it is not hidden in them.
    // It is scaled to the zone's own footprint.
    O o = Zone(name, x, 1.5f, z, size, 3, size, tag);
    o.Child(O("Marker").At(0, -1.45f, 0).Scale(size, 1, size).Add(Mesh("plane", std::move(color))));
    return o;
}
// A solid body held in place until an objective releases it.
O Body(const std::string& name, float x, float y, float z, float sx, float sy, float sz,
       const std::string& shape, Json color, float mass) {
    O o(name);
    o.Layer(kDefault)
        .At(x, y, z)
        .Scale(sx, sy, sz)
        .Add(Comp("Rigidbody", {{"mass", mass}, {"isKinematic", true}}));
    // Collider and shape are both of unit size and take their real size from the scale: radius 0.5
    // under a scale of 1.5 gives a ball 1.5 across. Shapes other than "sphere" get the box, the
    // cylinder and the fitted models included.
    o.Add(shape == "sphere" ? Comp("SphereCollider", {{"radius", 0.5f}}) : Box(1, 1, 1));
    // "model:Car": a model fitted to the unit box, tinted with the colour.
    if (shape.rfind("model:", 0) == 0)
        o.Add(Comp("MeshRenderer", {{"model", shape}, {"color", std::move(color)}}));
    else
        o.Add(Mesh(shape, std::move(color)));
    return o;
}
O Scenery(const std::string& name, float x, float y, float z, float sx, float sy, float sz, Json color,
          const std::string& shape = "box") {
    O o(name);
    o.At(x, y, z).Scale(sx, sy, sz).Add(Mesh(shape, std::move(color)));
    return o;
}

constexpr int kMiddleCenter = 4;  // text centred both ways in its rectangle

// UI: a rect with a size at a place of the 1280 x 720 canvas.
O Ui(const std::string& name, float x, float y, float w, float h) {
    O o(name);
    // A rect the size of the whole reference canvas fills the screen, whatever its shape.
    if (w == 1280 && h == 720 && x == 0 && y == 0)
        return o.Layer(kUiLayer).Add(Comp("RectTransform", {{"anchorMin", Json::array({0, 0})},
                                                            {"anchorMax", Json::array({1, 1})},
                                                            {"sizeDelta", Json::array({0, 0})}}));
    // Places are measured from the middle of the parent, with y upwards. The canvas reaches 640 to
    // each side and 360 up and down, so the coin counter at (520, 312), 220 x 48, ends at 630 and
    // 336, just inside the top right corner.
    o.Layer(kUiLayer).Add(Comp(
        "RectTransform", {{"anchoredPosition", Json::array({x, y})}, {"sizeDelta", Json::array({w, h})}}));
    return o;
}
// A root canvas laid out for 1280 x 720 that keeps all of it on screens of other shapes.
Json Canvas(int sortingOrder) {
    return Comp("Canvas", {{"sortingOrder", sortingOrder}});
}
Json Scaler() {
    constexpr int kScaleWithScreenSize = 1, kExpand = 1;
    return Comp("CanvasScaler", {{"uiScaleMode", kScaleWithScreenSize},
                                 {"referenceResolution", Json::array({1280, 720})},
                                 {"screenMatchMode", kExpand}});
}
// A label with words follows the language: its English text is its translation key. Numbers,
// symbols and the texts the code writes stay as they are.
bool Translated(const std::string& text) {
    // "II" is a sign made of letters, so it needs an exception of its own. "00:00", "0%" and the
    // empty string contain no letter and are left alone. The character is taken as unsigned
    // because isalpha is undefined for negative values.
    return text != "II" &&
           std::any_of(text.begin(), text.end(), [](unsigned char c) { return std::isalpha(c); });
}
O Label(const std::string& name, float x, float y, float w, float h, const std::string& text, int size = 28) {
    O o = Ui(name, x, y, w, h);
    // A translation may run longer than the English: it shrinks to fit rather than spill over.
    if (Translated(text))
        o.Add(Comp("Text",
                   {{"text", text}, {"fontSize", size}, {"alignment", kMiddleCenter}, {"bestFit", true}}))
            .Add(Comp("UITextObserver", {{"key", text}}));
    else
        o.Add(Comp("Text", {{"text", text}, {"fontSize", size}, {"alignment", kMiddleCenter}}));
    return o;
}
// A small caption over a number, so the number says what it counts.
O Caption(const std::string& name, float x, float y, float w, const std::string& text) {
    O o = Label(name, x, y, w, 28, text, 18);
    return o;
}
// Colours and pictures come from the UI skin: "theme:" names of assets/ui/Theme.json and "sprite:"
// names of the atlas (tools/picture_maker).
Json Theme(const std::string& name) {
    return "theme:" + name;
}
constexpr int kSliced = 1;  // Image.imageType: the sprite's border keeps its size
Json Skin(const std::string& sprite, Json color) {
    return Comp("Image",
                {{"sprite", "sprite:" + sprite}, {"imageType", kSliced}, {"color", std::move(color)}});
}
O IconImage(const std::string& name, const std::string& sprite, float x, float y, float size,
            Json color = Theme("Text")) {
    // The picture does not take presses, so one on the icon still reaches the button or control
    // beneath it.
    return Ui(name, x, y, size, size)
        .Add(Comp("Image", {{"sprite", "sprite:" + sprite},
                            {"color", std::move(color)},
                            {"preserveAspect", true},
                            {"raycastTarget", false}}));
}
// A button's colour says what it does: go on (Primary), buy or confirm (Positive), a video
// (Video), leave (Neutral), anything else (Secondary).
std::string Role(const std::string& name) {
    // The object's name alone decides, here and in IconOf, so renaming a button also changes its
    // colour and its icon. The result is used as a "theme:" name and has to exist in the theme.
    if (name == "Next" || name == "Close" || name == "Retry") return "Primary";
    if (name == "Btn_Play" || name == "Btn_Buy" || name == "Resume" || name == "RateButton" ||
        name == "ThankYouButton")
        return "Positive";
    if (name == "Btn_WatchVideo" || name == "DoubledReward_Btn") return "Video";
    if (name == "Home" || name == "LaterButton") return "Neutral";
    // Revive and ShareButton end up here, as would a new button that nobody adds to the lists
    // above.
    return "Secondary";
}
// The icon a button carries at its left end, by what it does.
std::string IconOf(const std::string& name) {
    if (name == "Next" || name == "Btn_Play" || name == "Resume") return "Next";
    if (name == "Retry") return "Retry";
    if (name == "Home") return "Home";
    if (name == "Btn_WatchVideo" || name == "DoubledReward_Btn") return "Video";
    if (name == "Btn_Buy") return "Coin";
    if (name == "RateButton") return "Star";
    if (name == "Close" || name == "ThankYouButton") return "Tick";
    // No icon: the label then takes the button's whole width. This holds for Revive, ShareButton
    // and LaterButton.
    return "";
}
O Btn(const std::string& name, float x, float y, float w, float h, const std::string& text, Json bindings) {
    O o = Ui(name, x, y, w, h);
    o.Add(Skin("Button", Theme(Role(name)))).Add(Comp("Button", {{"onClick", std::move(bindings)}}));
    const std::string icon = IconOf(name);
    if (icon.empty()) {
        o.Child(Label("Label", 0, 0, w, h, text, 24).Bold());
        return o;
    }
    // The icon in a square at the left end, the words in the rest.
    const float size = std::min(h * 0.6f, 56.0f);
    // The coin and the star keep their own colours under a white tint; the other icons are tinted
    // like the text.
    const bool gold = icon == "Coin" || icon == "Star";
    o.Child(IconImage("Icon", icon, -w / 2 + h / 2, 0, size, gold ? C(1, 1, 1) : Theme("Text")));
    o.Child(Label("Label", h * 0.3f, 0, w - h * 0.9f, h, text, 24).Bold());
    return o;
}
// A round on-screen control (pause, steering, throttle) with an icon or a word in it.
O RoundControl(O o, const std::string& icon, float size) {
    // The object comes in with its rectangle already set and goes back by value, so the caller can
    // chain its Button. The size serves the icon alone: a control of 80 gets one of 44.
    o.Add(Comp("Image", {{"sprite", "sprite:Round"}, {"color", Theme("Control")}}));
    if (!icon.empty()) o.Child(IconImage("Icon", icon, 0, 0, size * 0.55f));
    return o;
}
O Hold(const std::string& name, float x, float y, const std::string& text, const std::string& method,
       float pressed) {
    O o = Ui(name, x, y, 120, 120);
    // Pressing sends the given value and releasing sends 0, so left and right differ just in sign.
    // The axis name follows from the method, and a method other than SetThrottle or SetBrake
    // counts as steering. The target path has to match the Conrols_UI object built in Interface,
    // spelling included.
    o.Add(Comp("Image", {{"sprite", "sprite:Round"}, {"color", Theme("Control")}}))
        .Add(Comp(
            "HoldButton",
            {{"onPress", Json::array({Call("/UI/PlayArea_UI/Conrols_UI", "BikeControls", method, pressed)})},
             {"onRelease", Json::array({Call("/UI/PlayArea_UI/Conrols_UI", "BikeControls", method, 0.0f)})},
             // the driver's axis name: SetThrottle is "throttle", SetSteer -1 and 1 are "steer"
             {"axis", method == "SetThrottle" ? "throttle"
                      : method == "SetBrake"  ? "brake"
                                              : "steer"},
             {"axisValue", pressed}}));
    // The steering pair shows arrows; throttle and brake their words.
    if (text == "<" || text == ">")
        o.Child(IconImage("Icon", text == "<" ? "ArrowLeft" : "ArrowRight", 0, 0, 64));
    else
        o.Child(Label("Label", 0, 0, 120, 120, text, 30).Bold());
    return o;
}
// A page dims the game behind it; `panel` (width, height) adds the rounded panel its content sits on.
O Page(const std::string& name, bool active = false, float panelW = 0, float panelH = 0) {
    // The size of the whole canvas makes Ui stretch the page over the screen. The frame is added
    // before anything else, so content chained on afterwards lies on top of it.
    O o = Ui(name, 0, 0, 1280, 720);
    o.Add(Comp("Image", {{"color", Theme("Backdrop")}}));
    if (panelW > 0) o.Child(Ui("Frame", 0, 0, panelW, panelH).Add(Skin("Panel", Theme("Panel"))));
    // The pages built in Interface are all switched off at the start and are reached by path.
    if (!active) o.Off();
    return o;
}
// A coin count in a dark pill with the coin at its left.
O CoinCounter(const std::string& name, float x, float y, float w, float h, int size = 28) {
    // The number is a Text on the counter itself, not on a child, so the counter's own path is
    // what GameManager and the garage are given to write the coins to.
    O o = Ui(name, x, y, w, h);
    Json pill = Skin("Panel", Theme("Control"));
    pill["raycastTarget"] = false;
    o.Add(std::move(pill))
        .Add(Comp(
            "Text",
            {{"text", "0"}, {"fontSize", size}, {"alignment", kMiddleCenter}, {"font", "font:Display"}}));
    o.Child(IconImage("CoinIcon", "Coin", -w / 2 + h / 2, 0, h * 0.8f, C(1, 1, 1)));
    return o;
}

// Used for the balls of level 10, which take entries 2 to 5 and 5 to 8, so the list must keep at
// least nine colours.
const std::array<Json, 10> kBikeColors = {C(0.9f, 0.9f, 0.9f),   C(0.2f, 0.2f, 0.2f), C(0.9f, 0.4f, 0.1f),
                                          C(0.2f, 0.6f, 0.9f),   C(0.9f, 0.1f, 0.4f), C(0.3f, 0.8f, 0.3f),
                                          C(0.95f, 0.85f, 0.2f), C(0.5f, 0.3f, 0.8f), C(0.1f, 0.8f, 0.8f),
                                          C(0.75f, 0.1f, 0.1f)};

constexpr float kGateZ = 80;

// Bikes 1 to 10 stand 4 apart and centred on the stage, from -18 to 18. Their zones are 3 wide,
// which leaves a gap of 1 between neighbours, so the hero is in one zone at a time.
float ParkedX(int b) {
    return (b - 5.5f) * 4;
}

// Must give the names and the order in which Scene builds the parked bikes. The hero camera and
// GameManager both receive this list.
Json ParkedBikePaths() {
    Json paths = Json::array();
    for (int b = 1; b <= 10; ++b) paths.push_back("/Stage/ParkedBikes/Bike" + std::to_string(b));
    return paths;
}

// ---- the level roots ----

struct Level {
    // The level's object tree. It is copied into the scene, so it has to be finished by the time
    // MakeLevel returns.
    O root;
    std::vector<std::string> targets;  // paths of the level's target places, in mission order
};

// Has to agree with the "Levels" object in Scene and with the root's name in MakeLevel; the paths
// inside a level are built on it.
std::string LevelPath(int n) {
    return "/Levels/Level" + std::to_string(n);
}

// Ten passes on the road from the gate: every level pays up to 1,000 coins.
void Passes(O& root) {
    O passes("Passes");
    // The passes stand at z = 100, 110 and so on to 190, between the gate at 80 and the first
    // mission places at 200 and beyond. The arch is 2 above the zone's centre, so at 3.5, clear of
    // the 3 high trigger.
    for (int i = 0; i < 10; ++i)
        passes.Child(Zone("Pass" + std::to_string(i + 1), 0, 1.5f, 100 + 10.0f * i, 12, 3, 1, "Pass")
                         .Child(Scenery("Arch", 0, 2, 0, 12, 0.3f, 0.3f, C(1, 1, 1))));
    root.Child(passes);
}

// A bare place on the ground without components; its position is what counts.
O Target(const std::string& name, float x, float z) {
    return O(name).At(x, 0, z);
}

// Does two things at once: adds the places to the level's tree and records their paths in the same
// order for AssigningTargets. Names count from 0, so the second place of level 4 is
// /Levels/Level4/Targets/Target1. The number n must be that of the level whose root is filled. The
// coordinates repeat those of the zones and have to be kept equal by hand.
void Targets(Level& l, int n, const std::vector<std::array<float, 2>>& places) {
    O t("Targets");
    for (std::size_t i = 0; i < places.size(); ++i) {
        std::string name = "Target" + std::to_string(i);
        t.Child(Target(name, places[i][0], places[i][1]));
        l.targets.push_back(LevelPath(n) + "/Targets/" + name);
    }
    l.root.Child(t);
}

// The hoop model is 3 m across, as its trigger; it faces the way the bike comes.
O Ring(const std::string& name, float x, float z) {
    // Centred at 2 with a height of 3, so the hoop reaches from 0.5 to 3.5 above the ground.
    return Zone(name, x, 2, z, 3, 3, 1, "Ring").Child(O("Hoop").Add(Model("Ring")));
}
O Rings(const std::string& level, int count, float z0, float dz, int target, const std::string& effect) {
    O rings("Rings");
    // The target may be lower than the count: levels 3 and 10 place six rings and ask for five,
    // level 12 asks for all eight. The effect is the path of an object elsewhere in the level.
    rings.Add(Comp("StarsCollectLevelCompCondition", {{"LevlesTargetStars", target}, {"Effect", effect}}));
    // Rings alternate sides, the first at x = -4 and the second at 4. The first one, at (-4, z0),
    // is also a target place in the levels that have rings, so a new z0 needs a new target.
    for (int i = 0; i < count; ++i)
        rings.Child(Ring("Ring" + std::to_string(i + 1), (i % 2 ? 4.0f : -4.0f), z0 + dz * i));
    (void)level;
    return rings;
}

O Effect(const std::string& name, Json color) {
    // Starts switched off and is reached through the path given to a component's Effect or Hit
    // field.
    return O(name).Off().Scale(1.5f, 1.5f, 1.5f).Add(Mesh("sphere", std::move(color)));
}
// What a collected ring leaves behind: a spinning gold star.
O SparkleEffect(const std::string& name) {
    return O(name)
        .Off()
        .Add(Model("Pickup"))
        .Add(Comp("RotateObject", {{"r_type", 0}, {"axis", 1}, {"speed", 4}}));
}
// Collected money: a ring of spinning coins.
O CoinBurstEffect(const std::string& name) {
    O burst(name);
    burst.Off().Add(Comp("RotateObject", {{"r_type", 0}, {"axis", 1}, {"speed", 3}}));
    for (int k = 0; k < 6; ++k) {
        // Coin k sits at 60 * k degrees on a circle of radius 0.9, with every second coin raised
        // by 0.4, and is turned along with its place. The second coin is at about (0.45, 0.4,
        // 0.78), turned by 150 degrees.
        const float a = 6.2831853f * static_cast<float>(k) / 6;
        burst.Child(O("Coin" + std::to_string(k + 1))
                        .At(std::cos(a) * 0.9f, 0.4f * static_cast<float>(k % 2), std::sin(a) * 0.9f)
                        .Rot(0, 60.0f * static_cast<float>(k) + 90, 0)
                        .Add(Model("Coin")));
    }
    return burst;
}

O ParkOnEntry(float x, float z) {
    // Despite the component's name this serves levels 2, 4, 6 and 8.
    return MarkedZone("Park", x, z, 6, C(0.2f, 0.9f, 0.3f)).Add(Comp("LevelTwoCompleteCondition"));
}
O FailZone(const std::string& name, float x, float z) {
    // Used by levels 2 and 12.
    return MarkedZone(name, x, z, 6, C(0.9f, 0.1f, 0.1f)).Add(Comp("LevelThreeFailCondition"));
}

// Builds one level: the shared passes, the objects of its mission and its target places.
// Components get the paths of the objects they act on, made from the level's own path, so a name
// used in a path must be the name given to the object in the same case.
Level MakeLevel(int n) {
    Level l{O("Level" + std::to_string(n)), {}};
    // The twelve levels are in the scene together, so each starts switched off; GameManager
    // receives their paths.
    l.root.Off();
    const std::string me = LevelPath(n);
    Passes(l.root);
    switch (n) {
        case 1:
            l.root.Child(
                MarkedZone("Park", 0, 260, 6, C(0.2f, 0.9f, 0.3f)).Add(Comp("LevelOneCompleteCondition")));
            // The outer zone has the same centre as Park and twice its width: z from 254 to 266
            // against 257 to 263. A bike coming up the road is in the outer zone before it reaches
            // the inner one.
            l.root.Child(Zone("OuterEdge", 0, 1.5f, 260, 12, 3, 12).Add(Comp("LevelCompleteConditionCheck")));
            Targets(l, n, {{{0, 260}}});
            break;
        case 2:
            l.root.Child(ParkOnEntry(15, 260));
            // One red zone lies short of the green spot on the other side of the road, the other
            // beyond it, for a rider who overshoots.
            l.root.Child(FailZone("Fail1", -15, 230)).Child(FailZone("Fail2", 0, 295));
            Targets(l, n, {{{15, 260}}});
            break;
        case 3:
            l.root.Child(SparkleEffect("Sparkle"));
            // Six rings at z = 210, 228 and so on to 300.
            l.root.Child(Rings(me, 6, 210, 18, 5, me + "/Sparkle"));
            // The blades are a child of the tower and inherit its scale of 12 in height. Their own
            // 0.08 becomes 0.96, and their offset of 0.5 puts them 6 above the tower's centre, at
            // 14.
            l.root.Child(
                Scenery("Windmill", 25, 8, 250, 1, 12, 1, C(0.8f, 0.8f, 0.8f), "cylinder")
                    .Child(Scenery("Blades", 0, 0.5f, -0.8f, 10, 0.08f, 0.05f, C(0.9f, 0.9f, 0.9f))
                               .Add(Comp("RotateObject", {{"r_type", 0}, {"axis", 2}, {"speed", 2}}))));
            Targets(l, n, {{{-4, 210}}});
            break;
        case 4: {
            // The trigger covers z from 218 to 222 and is as wide as the passes. It comes before
            // the cars at 228 to 236, so they can be released before the bike reaches them.
            O crash = Zone("CarCrash", 0, 1.5f, 220, 12, 3, 4);
            crash.Add(
                Comp("Cars_Trig",
                     {{"Spheres", Json::array({me + "/Cars/Car1", me + "/Cars/Car2", me + "/Cars/Car3"})}}));
            // The cars are 4 long and turned by 90 degrees, so they block the road crosswise.
            // Their names are repeated in the list above; a fourth car has to be added in both
            // places.
            O cars("Cars");
            cars.Child(Body("Car1", 5, 0.8f, 228, 2, 1.5f, 4, "model:Car", C(0.2f, 0.3f, 0.8f), 900)
                           .Rot(0, 90, 0))
                .Child(Body("Car2", -5, 0.8f, 230, 2, 1.5f, 4, "model:Car", C(0.8f, 0.8f, 0.1f), 900)
                           .Rot(0, 90, 0))
                .Child(Body("Car3", 0, 0.8f, 236, 2, 1.5f, 4, "model:Car", C(0.8f, 0.2f, 0.2f), 900)
                           .Rot(0, 90, 0));
            l.root.Child(crash).Child(cars).Child(ParkOnEntry(0, 285));
            Targets(l, n, {{{0, 220}}, {{0, 285}}});
            break;
        }
        case 5:
            // Levels 5 and 11 use this component, levels 7 and 9 use ChangeBikeToChar. The help
            // texts follow the same split: "Ride into the blue spot" for the first pair, "Hold the
            // bike on the blue spot" for the second.
            l.root.Child(MarkedZone("LeaveBike", 0, 220, 6, C(0.2f, 0.6f, 1))
                             .Add(Comp("ChangeBikeToCharLvlFive", {{"Effect", me + "/Dust"}})));
            l.root.Child(Effect("Dust", C(0.7f, 0.6f, 0.5f))).Child(CoinBurstEffect("CoinBurst"));
            // The condition sits on the parent, with the two cases beneath it as zones tagged
            // "Money". The hero's spawn place for this level is at (-30, 250), 20 short of the
            // first case.
            l.root.Child(
                O("Suitcases")
                    .Add(Comp("SuitcaseCollectLevelCompCondition", {{"Effect", me + "/CoinBurst"}}))
                    .Child(Zone("Case1", -30, 1, 270, 1.5f, 1.5f, 1.5f, "Money")
                               .Child(O("Bag")
                                          .Scale(1, 0.7f, 0.4f)
                                          .Add(Comp("MeshRenderer", {{"model", "model:Suitcase"},
                                                                     {"color", C(0.4f, 0.25f, 0.1f)}}))))
                    .Child(Zone("Case2", -20, 1, 290, 1.5f, 1.5f, 1.5f, "Money")
                               .Child(O("Bag")
                                          .Scale(1, 0.7f, 0.4f)
                                          .Add(Comp("MeshRenderer", {{"model", "model:Suitcase"},
                                                                     {"color", C(0.4f, 0.25f, 0.1f)}})))));
            Targets(l, n, {{{0, 220}}, {{-30, 270}}, {{-20, 290}}});
            break;
        case 6: {
            O crash = Zone("TrainCrash", 0, 1.5f, 220, 12, 3, 4);
            Json comparts = Json::array();
            O train("Train");
            // Wagons 7 long stand at x = -12, -4, 4 and 12, so they form a wall across the road
            // with gaps of 1. The list of paths is filled in the same loop and must be complete
            // before it is copied into the trigger's component below.
            for (int i = 0; i < 4; ++i) {
                std::string name = "Compart" + std::to_string(i + 1);
                train.Child(Body(name, -12 + 8.0f * i, 1.5f, 230, 7, 3, 3, "model:Wagon",
                                 C(0.35f, 0.35f, 0.4f), 2000));
                comparts.push_back(me + "/Train/" + name);
            }
            crash.Add(Comp("TrainDivideAction", {{"Comparts", comparts}}));
            l.root.Child(crash).Child(train).Child(ParkOnEntry(0, 290));
            // A goods train along the left edge of the city, set off when the bike passes the first
            // arch; its track is turned a quarter about x so that its run lies on the ground.
            l.root.Child(Zone("TrainStart", 0, 1.5f, 100, 12, 3, 1)
                             .Add(Comp("Train_Trig", {{"MoveTrain", me + "/TrainTrack/Goods"}})));
            // Under this turn a local y runs against world z and a local z becomes height. The
            // goods train at local (-116, 300, -1.47) therefore starts at x = 60 - 116 = -56,
            // height 2 - 1.47 = 0.53 and z = 700 - 300 = 400. Its length of 24 is given along y
            // for the same reason.
            l.root.Child(O("TrainTrack")
                             .At(60, 2, 700)
                             .Rot(-90, 0, 0)
                             .Child(Scenery("Goods", -116, 300, -1.47f, 3, 24, 3.5f, C(0.45f, 0.2f, 0.15f))
                                        .Add(Comp("AudioSource", {{"clip", "clip:Train"},
                                                                  {"playOnAwake", false},
                                                                  {"loop", true},
                                                                  {"volume", 0.35f}}))));
            Targets(l, n, {{{0, 220}}, {{0, 290}}});
            break;
        }
        case 7: {
            l.root.Child(MarkedZone("LeaveBike", 0, 220, 6, C(0.2f, 0.6f, 1))
                             .Add(Comp("ChangeBikeToChar", {{"Effect", me + "/Dust"}})));
            l.root.Child(Effect("Dust", C(0.7f, 0.6f, 0.5f)));
            // The run's end points are local places of a track turned a quarter about x, so that both
            // lie on the ground: world (-20, 0.5, 149) and (90, 0.5, 300).
            O thief("Theif");
            thief.Tag("Theif").Layer(kZones).Off().At(-20, -275, -61).Add(Box(1.2f, 2, 1.2f, true));
            thief.Add(
                Comp("ThiefRunning", {{"MyView", me + "/CatchView"}, {"Hit", me + "/ThiefTrack/Theif/Hit"}}));
            // The thief starts switched off, and the call to RunLeft is bound to its being
            // switched on, so the run begins at that moment and not when the level loads.
            // GameManager holds this object's path too.
            thief.Add(Comp(
                "OnEnableCalls",
                {{"onEnable", Json::array({Call(me + "/ThiefTrack/Theif", "ThiefRunning", "RunLeft")})}}));
            thief.Child(Scenery("Body", 0, 0, 0, 0.8f, 1, 0.8f, C(0.15f, 0.15f, 0.15f), "capsule"));
            thief.Child(Effect("Hit", C(1, 0.3f, 0.1f)));
            l.root.Child(O("ThiefTrack").At(0, 61.5f, -126).Rot(-90, 0, 0).Child(thief));
            // The camera is off until needed. Its depth of 5 lies above the hero's camera at 1 and
            // the bike's at 2, so it covers them while it is on. BombView and JailView work the
            // same way.
            l.root.Child(
                O("CatchView").Off().At(-10, 6, 140).Rot(20, 30, 0).Add(Comp("Camera", {{"depth", 5}})));
            Targets(l, n, {{{0, 220}}, {{-20, 149}}});
            break;
        }
        case 8: {
            O crash = Zone("PlaneCrash", 0, 1.5f, 215, 14, 3, 4);
            crash.Add(Comp("AiroplaneMove", {{"MyAirplane", me + "/Airplane"}}));
            O plane("Airplane");
            // The parts below are placed relative to this point, 6 above the road. The wings are 8
            // wide and centred at -5 and 5, which leaves them 1 clear of the middle on each side.
            plane.At(0, 6, 228);
            plane
                .Child(Body("Fuselage", 0, 0, 0, 2, 2, 12, "cylinder", C(0.85f, 0.85f, 0.9f), 1500)
                           .Rot(90, 0, 0))
                .Child(Body("WingLeft", -5, 0, 0, 8, 0.3f, 2, "box", C(0.7f, 0.7f, 0.75f), 400))
                .Child(Body("WingRight", 5, 0, 0, 8, 0.3f, 2, "box", C(0.7f, 0.7f, 0.75f), 400))
                .Child(Body("Tail", 0, 1.5f, -5.5f, 0.3f, 3, 2, "box", C(0.7f, 0.1f, 0.1f), 150));
            l.root.Child(crash).Child(plane);
            // An airliner crossing high over the city, back and forth.
            l.root.Child(
                O("Sky")
                    .At(0, 160, 130)
                    .Child(O("Airliner")
                               .At(266, -107.6f, 826)
                               .Rot(0, 200, 0)
                               .Add(Comp("AudioSource", {{"clip", "clip:Airliner"},
                                                         {"playOnAwake", false},
                                                         {"loop", true},
                                                         {"volume", 0.4f}}))
                               .Add(Comp("PlaneMoveAround", {{"AeroplaneClip", me + "/Sky/Airliner"}}))
                               // Level, nose forward, at full size.
                               .Child(O("Model").Add(Model("Airliner")))));
            // Lies 17 beyond the plane's place at 228, so a bike gets here after it has passed the
            // crash trigger at 215.
            l.root.Child(Zone("FlyInto", 0, 2, 245, 14, 4, 4).Add(Comp("FlyIntoAiroplane")));
            l.root.Child(ParkOnEntry(0, 290));
            Targets(l, n, {{{0, 215}}, {{0, 290}}});
            break;
        }
        case 9:
            l.root.Child(MarkedZone("LeaveBike", 0, 220, 6, C(0.2f, 0.6f, 1))
                             .Add(Comp("ChangeBikeToChar", {{"Effect", me + "/Dust"}})));
            l.root.Child(Effect("Dust", C(0.7f, 0.6f, 0.5f)));
            // The bomb and the smoke are children of the marked zone, so their paths run through
            // Bomb, while BombView hangs on the level itself. The bomb's -0.9 is measured from the
            // zone's centre and puts it at a height of 0.6.
            l.root.Child(
                MarkedZone("Bomb", 30, 320, 4, C(1, 0.4f, 0))
                    .Add(Comp("BombShowToChar", {{"TimmerBomb", me + "/Bomb/TimmerBomb"},
                                                 {"EffectUnwanted", me + "/Bomb/Smoke"},
                                                 {"NewView", me + "/BombView"}}))
                    .Child(Scenery("TimmerBomb", 0, -0.9f, 0, 1, 1, 1.6f, C(0.1f, 0.1f, 0.1f), "cylinder"))
                    .Child(Scenery("Smoke", 0, 1, 0, 2, 2, 2, C(0.5f, 0.5f, 0.5f), "sphere")));
            l.root.Child(
                O("BombView").Off().At(25, 6, 310).Rot(25, 30, 0).Add(Comp("Camera", {{"depth", 5}})));
            Targets(l, n, {{{0, 220}}, {{30, 320}}});
            break;
        case 10: {
            O burst = Zone("BallBurst", 0, 1.5f, 205, 12, 3, 4);
            // Both groups name their balls Ball1 to Ball4; the parent's name keeps the paths
            // apart. The first group lies on the road at z = 212 behind the burst trigger, the
            // second hangs at a height of 8 at z = 238, just beyond the drop trigger at 235.
            O balls("BurstBalls"), drop("DropBalls");
            Json burstList = Json::array(), dropList = Json::array();
            for (int i = 0; i < 4; ++i) {
                std::string name = "Ball" + std::to_string(i + 1);
                balls.Child(
                    Body(name, -6 + 4.0f * i, 1, 212, 1.5f, 1.5f, 1.5f, "sphere", kBikeColors[i + 2], 20));
                burstList.push_back(me + "/BurstBalls/" + name);
                drop.Child(
                    Body(name, -6 + 4.0f * i, 8, 238, 1.5f, 1.5f, 1.5f, "sphere", kBikeColors[i + 5], 20));
                dropList.push_back(me + "/DropBalls/" + name);
            }
            burst.Add(Comp("BallExplodeCollide", {{"Spheres", burstList}}));
            l.root.Child(burst).Child(balls).Child(drop);
            l.root.Child(
                Zone("BallDrop", 0, 1.5f, 235, 12, 3, 4).Add(Comp("Balls_Trig", {{"Spheres", dropList}})));
            l.root.Child(SparkleEffect("Sparkle"));
            l.root.Child(Rings(me, 6, 250, 12, 5, me + "/Sparkle"));
            Targets(l, n, {{{0, 205}}, {{-4, 250}}});
            break;
        }
        case 11:
            l.root.Child(MarkedZone("LeaveBike", 0, 220, 6, C(0.2f, 0.6f, 1))
                             .Add(Comp("ChangeBikeToCharLvlFive", {{"Effect", me + "/Dust"}})));
            l.root.Child(Effect("Dust", C(0.7f, 0.6f, 0.5f)));
            // JailRods lists the whole rods first and the broken ones second, and of the two just
            // the whole ones start switched on. The prisoner stands at 1.5 - 0.5 = 1 with the
            // model 1 lower, which puts the feet on the ground.
            l.root.Child(
                MarkedZone("Jail", 30, 350, 4, C(0.5f, 0.5f, 0.5f))
                    .Add(Comp("SuperHeroPunch",
                              {{"JailRods", Json::array({me + "/Jail/Rods", me + "/Jail/BrokenRods"})},
                               {"Hit", me + "/Jail/Hit"},
                               {"MyView", me + "/JailView"},
                               {"Khaidi", me + "/Jail/Khaidi"}}))
                    .Child(Scenery("Rods", 0, 0.5f, 2.5f, 4, 3, 0.3f, C(0.3f, 0.3f, 0.3f)))
                    .Child(Scenery("BrokenRods", 0, -1, 2.5f, 4, 0.5f, 0.3f, C(0.3f, 0.3f, 0.3f)).Off())
                    .Child(Effect("Hit", C(1, 0.9f, 0.3f)))
                    // The prisoner: a hero model in prison orange; its Animator walks it out when freed.
                    .Child(O("Khaidi")
                               .At(0, -0.5f, 4)
                               .Add(Comp("Animator"))
                               .Child(O("Model").At(0, -1, 0).Add(
                                   Comp("MeshRenderer",
                                        {{"model", "model:Hero3"}, {"color", C(1, 0.65f, 0.35f)}})))));
            l.root.Child(
                O("JailView").Off().At(24, 5, 340).Rot(20, 35, 0).Add(Comp("Camera", {{"depth", 5}})));
            Targets(l, n, {{{0, 220}}, {{30, 350}}});
            break;
        case 12:
            l.root.Child(SparkleEffect("Sparkle"));
            // The eighth ring has i = 7, so it is at x = 4 and z = 200 + 7 * 20 = 340. The finish
            // pad and the second target repeat that place and have to follow when the count or the
            // spacing changes.
            l.root.Child(Rings(me, 8, 200, 20, 8, me + "/Sparkle"));
            l.root.Child(FailZone("Fail1", -12, 260)).Child(FailZone("Fail2", 12, 300));
            // Stands between the third ring at 240 and the fourth at 260. The trigger is 1.2 high
            // and centred at 0.6, so it begins at the ground.
            l.root.Child(O("JumpGate")
                             .Layer(kJumpGates)
                             .At(0, 0.6f, 250)
                             .Add(Box(10, 1.2f, 0.5f, true))
                             .Add(Comp("HighJumpCollider"))
                             .Child(Scenery("Bar", 0, 0, 0, 10, 0.2f, 0.2f, C(1, 0.5f, 0))));
            // The last ring hangs over the finish pad: the eighth ring ends the ride there.
            l.root.Child(Scenery("FinishPad", 4, 0.02f, 340, 8, 1, 8, C(0.2f, 0.9f, 0.3f), "plane"));
            l.root.Child(O("ShowLight")
                             .At(0, 12, 330)
                             .Add(Comp("Light", {{"intensity", 0.5f}, {"range", 40}}))
                             .Add(Comp("LightShow", {{"MyVal", 3}, {"MyLight", me + "/ShowLight"}})));
            Targets(l, n, {{{-4, 200}}, {{4, 340}}});
            break;
        // A number outside 1 to 12 gives a level with passes but no mission and an empty target
        // list. Scene does not ask for one.
        default:
            break;
    }
    return l;
}

// ---- the bikes ----

Json RiderBikePrefab() {
    O root("RiderBike");
    // The tag is how the bike's camera finds the spawned copy: FollowTagged and OccluderFade on
    // VehicleCam look for "Vehicle".
    root.Tag("Vehicle").Layer(kBikeBody);
    root.Add(Comp("Rigidbody", {{"mass", 180}, {"angularDrag", 0.1f}}))
        .Add(Comp("BoxCollider", {{"size", V(0.5f, 0.6f, 1.8f)}, {"center", V(0, 0.05f, 0)}}))
        .Add(Comp("Motorbike"))
        .Add(Comp("Bike_Trig"))
        // The engine: a loop whose pitch and loudness follow the bike's speed and throttle.
        .Add(Comp("AudioSource", {{"clip", "clip:BikeEngine"}, {"loop", true}, {"volume", 0.35f}}))
        .Add(Comp("EngineSound"));
    // The bike and its rider as models in the bike's own frame (the variants name theirs).
    // The wheels turn with the bike's speed; the rider sits in the riding clip.
    // At night the headlight throws a beam on the road ahead (ShowAtNight keeps it off by day).
    root.Child(O("NightLights")
                   .Add(Comp("ShowAtNight"))
                   .Child(O("Beam").At(0, -0.5f, 5).Scale(0.35f, 1, 0.8f).Add(LightPool(0.4f))));
    // The names Body and Rider are keys: BikeVariant overrides the model of the first, and the
    // sixty templates in Scene that of the second. Renaming either leaves those overrides without
    // an object to apply to.
    root.Child(O("Body").Add(Model("Bike1")).Add(Comp("WheelSpin")))
        .Child(O("Rider")
                   .Add(Model("Rider1"))
                   .Add(Comp("Animator", {{"riding", true}, {"measureSpeed", false}})));
    // Camera rig points: follow, orbit, stunt and the close views.
    root.Child(O("FOLLOWCAM").At(0, 2.5f, -6))
        .Child(O("BACKCAM").At(0, 1.6f, -4))
        .Child(O("CAMPOS").At(0, 3, -8))
        .Child(O("CUBECAM").At(0, 1, 3))
        .Child(O("FRONTCAM").At(0, 1.5f, 5))
        .Child(O("PLAYERCAM").At(0, 1, 0));
    return {{"name", "RiderBike"}, {"root", root.j}};
}

// Bike b: its colour and its pace; higher bikes are faster.
Json BikeVariant(int b) {
    // A variant holds just its differences from RiderBike. Overrides are keyed by the child's
    // path, then by component; the empty key stands for the root. Bike 1 gets a top speed of 20
    // and an acceleration of 6.5, bike 10 gets 38 and 11.
    Json root = {
        {"prefab", "RiderBike"},
        {"name", "Bike" + std::to_string(b)},
        {"overrides",
         {{"", {{"Motorbike", {{"maxSpeed", 18.0f + 2.0f * b}, {"engineAcceleration", 6.0f + 0.5f * b}}}}},
          {"Body", {{"MeshRenderer", {{"model", "model:Bike" + std::to_string(b)}}}}}}}};
    return {{"name", "Bike" + std::to_string(b)}, {"root", root}};
}

// ---- the user interface ----

O Interface() {
    // Builds four canvases under one root: the game's displays with the garage, the riding
    // controls, the joystick and the pages. Each is finished before it is added to the root,
    // because Child copies. Buttons reach the game through Call paths, and GameManager and
    // CarUpgradeManager get the paths of what they show, hide or write to.
    O ui("UI");
    const std::string gm = "/GameManager";
    O gameplay = Ui("GamePlay_UI", 0, 0, 1280, 720);
    gameplay.Add(Canvas(1)).Add(Scaler());
    gameplay.Child(Caption("CashCaption", 520, 345, 200, "COINS"))
        .Child(CoinCounter("Cash", 520, 312, 220, 48))
        .Child(RoundControl(Ui("PauseBtn", -580, 305, 80, 80), "Pause", 80)
                   .Add(Comp("Button", {{"onClick", Json::array({Call(gm, "GameManager", "Pause_Show")})}})))
        .Child(
            Ui("TimerBg", 0, 312, 200, 60)
                .Add(Skin("Panel", Theme("Control")))
                .Add(Comp("Text", {{"text", "00:00"},
                                   {"fontSize", 32},
                                   {"alignment", kMiddleCenter},
                                   {"font", "font:Display"}}))
                .Add(Comp("TimerScript",
                          {{"Text_Timer", "/UI/GamePlay_UI/TimerBg"}, {"TimeType", 1}, {"TimeFormat", 2}})))
        .Child(
            Ui("MapView_UI", 530, 170, 200, 200).Off().Add(Comp("RawImage", {{"textureName", "minimap"}})));
    // The garage's buttons: shown while the hero stands in a parked bike's zone.
    O garage = Ui("Garage", 0, -250, 600, 160);
    // The buttons start switched off, and CarUpgradeManager holds their paths. The video button's
    // place is relative to the buy button: -120 + 240 = 120, so the two stand evenly about the
    // middle, and the ride button uses the middle alone.
    garage
        .Child(Btn("Btn_Play", 0, 0, 220, 80, "RIDE",
                   Json::array({Call("/Garage", "CarUpgradeManager", "LoadGame"),
                                Call(gm, "GameManager", "Spawn_MyPlayer_withBike"),
                                Call(gm, "GameManager", "CheckAch_Unlock"),
                                Call("/Garage", "CarUpgradeManager", "Hide_Play")}))
                   .Off())
        // The video button sits under the buy button, so it shows exactly when buying is offered.
        .Child(Btn("Btn_Buy", -120, 0, 200, 80, "BUY",
                   Json::array({Call("/Garage", "CarUpgradeManager", "Check_Buy")}))
                   // The price and its caption show with the button, and go when riding starts.
                   .Child(Caption("PriceCaption", 0, 92, 200, "PRICE"))
                   .Child(Label("Text_Price", 0, 60, 200, 36, ""))
                   .Child(Btn("Btn_WatchVideo", 240, 0, 200, 80, "VIDEO", Action("Call_RewardVideo", 1))
                              .Child(Caption("VideoCaption", 0, 92, 200, "VIDEOS LEFT"))
                              .Child(Label("Text_VideoCount", 0, 60, 200, 36, "")))
                   .Off())
        .Child(Btn("ShareButton", 300, 0, 160, 80, "SHARE",
                   Json::array({Call("/Garage", "CarUpgradeManager", "ShareToUnlock_FB")}))
                   .Off());
    gameplay.Child(garage);
    ui.Child(gameplay);

    O playArea = Ui("PlayArea_UI", 0, 0, 1280, 720);
    // The canvas and the controls inside it are both switched off at the start, and GameManager
    // has a path to each; the controls show when both are on. The joystick's canvas has the same
    // sorting order and starts switched on, as the game begins on foot.
    playArea.Off().Add(Canvas(2)).Add(Scaler());
    O controls = Ui("Conrols_UI", 0, 0, 1280, 720);
    controls.Off().Add(Comp("BikeControls"));
    controls.Child(Hold("Throttle", 560, -280, "GO", "SetThrottle", 1))
        .Child(Hold("Brake", 420, -280, "STOP", "SetBrake", 1))
        .Child(Hold("Left", -560, -280, "<", "SetSteer", -1))
        .Child(Hold("Right", -420, -280, ">", "SetSteer", 1))
        .Child(Btn("Revive", 490, -140, 160, 70, "REVIVE",
                   Json::array({Call("/UI/PlayArea_UI/Conrols_UI/Revive", "RiderRevive", "Revive")}))
                   .Add(Comp("RiderRevive")));
    playArea.Child(controls);
    ui.Child(playArea);

    O joystick = Ui("Joystick_UI", 0, 0, 1280, 720);
    joystick.Add(Canvas(2)).Add(Scaler());
    joystick.Child(Ui("Stick", -480, -220, 220, 220)
                       .Add(Comp("Image", {{"sprite", "sprite:Round"}, {"color", Theme("ControlLight")}}))
                       .Add(Comp("Joystick", {{"axis", "stick"}}))
                       .Add(Comp("HeroJoystick")));
    ui.Child(joystick);

    const std::string pagesPath = "/UI/Pages";
    O pages = Ui("Pages", 0, 0, 1280, 720);
    // Above the game's displays at 1 and the controls at 2, so an open page covers them.
    pages.Add(Canvas(5)).Add(Scaler());
    const std::array<const char*, 12> help = {"Ride into the green spot and hold still for a second.",
                                              "Park on the green spot. Keep clear of the red zones!",
                                              "Fly through five golden rings.",
                                              "Crash through the parked cars, then park on the green spot.",
                                              "Ride into the blue spot, then grab both suitcases on foot.",
                                              "Smash the train apart, then park on the green spot.",
                                              "Hold the bike on the blue spot, then catch the running thief!",
                                              "Tear through the plane, then park on the green spot.",
                                              "Hold the bike on the blue spot, then reach the bomb in time.",
                                              "Burst the balls and fly through five golden rings.",
                                              "Ride into the blue spot, then break the prisoner out of jail.",
                                              "Finale: eight rings, a jump gate and red zones. Ride clean!"};
    O instructions = Page("InstrutionsPage", false, 1000, 520);
    // Text i belongs to level i + 1 and is named after the level, Help1 to Help12. They share one
    // place and start switched off, so that one can be shown at a time.
    for (int i = 0; i < 12; ++i)
        instructions.Child(Label("Help" + std::to_string(i + 1), 0, 40, 900, 200, help[i], 36).Off());
    instructions.Child(
        Btn("Close", 0, -200, 240, 80, "GOT IT", Json::array({Call(gm, "GameManager", "OffHelpPage")})));
    pages.Child(instructions);
    pages.Child(Page("Pause_UI", false, 560, 440)
                    .Child(Label("Title", 0, 150, 500, 80, "PAUSED", 48).Display())
                    .Child(Btn("Resume", 0, 0, 260, 80, "RESUME",
                               Json::array({Call(gm, "GameManager", "Pause_Hide")})))
                    .Child(Btn("Home", 0, -110, 260, 80, "HOME", Action("Home_Pressed"))));
    // This page makes its own Frame and does not ask Page for one, because the frame needs a fade
    // of its own and FadeWastedPage refers to it by path.
    const std::string wasted = pagesPath + "/WastedPage_UI";
    pages.Child(
        Page("WastedPage_UI")
            .Add(Comp("AlphaFadeScript", {{"AlphaValue", 0.8f}, {"TimeInSec", 1}}))
            .Add(Comp("FadeWastedPage",
                      {{"Bg", wasted}, {"Frame", wasted + "/Frame"}, {"MyText", wasted + "/WastedText"}}))
            .Child(Ui("Frame", 0, 0, 1000, 220)
                       .Add(Skin("Panel", Theme("Panel")))
                       .Add(Comp("AlphaFadeScript", {{"AlphaValue", 1}, {"TimeInSec", 1}})))
            .Child(
                Label("WastedText", 0, 0, 800, 160, "WASTED", 96)
                    .Display("theme:Negative")
                    .Add(Comp("AlphaFadeScript", {{"IsText", true}, {"AlphaValue", 1}, {"TimeInSec", 1}}))));
    const std::string done = pagesPath + "/LevelComplete_UI";
    // A slide-in of half a second for the object at the given path, which is the object that
    // carries it. The delays of 0, 0.2 and 0.3 start the heading, the doubling button and the next
    // button one after another. An object that slides should also be listed in Tween_Objs below.
    auto slide = [](const std::string& self, int from, float delay) {
        return Comp("TweenHandler", {{"m_EffectType", 0},
                                     {"m_SlideFrom", from},
                                     {"mf_Time", 0.5f},
                                     {"mf_Delay", delay},
                                     {"m_rect", self}});
    };
    pages.Child(
        Page("LevelComplete_UI", false, 820, 640)
            .Add(Comp("PageAnimHandler",
                      {{"Tween_Objs",
                        Json::array({done + "/Heading", done + "/DoubledReward_Btn", done + "/Next"})}}))
            .Child(Label("Heading", 0, 250, 760, 80, "LEVEL COMPLETE", 52)
                       .Display()
                       .Add(slide(done + "/Heading", 3, 0)))
            .Child(Label("Title0", 0, 170, 600, 60, "Good Ride!", 40).Bold())
            .Child(Label("Title1", 0, 170, 600, 60, "Great Ride!", 40).Bold())
            .Child(Label("Title2", 0, 170, 600, 60, "Superb Ride!", 40).Bold())
            .Child(Caption("RewardCaption", 0, 115, 400, "REWARD"))
            .Child(Label("Reward_Text", 0, 65, 400, 70, "0", 56).Display("theme:Gold"))
            .Child(IconImage("RewardCoin", "Coin", -150, 65, 60, C(1, 1, 1)))
            .Child(Caption("CashCaption", 0, 10, 400, "COINS"))
            .Child(CoinCounter("Cash", 0, -30, 240, 48))
            .Child(Btn("DoubledReward_Btn", -180, -160, 300, 80, "DOUBLE IT", Action("Call_RewardVideo", 3))
                       .Add(slide(done + "/DoubledReward_Btn", 1, 0.2f)))
            .Child(Btn("Next", 180, -160, 240, 80, "NEXT", Action("Next_Pressed"))
                       .Add(slide(done + "/Next", 2, 0.3f))));
    // OutTime_Text starts empty, so Label gives it no translation key, and the text GameManager
    // writes there is not tied to one.
    pages.Child(Page("LevelFail_UI", false, 820, 600)
                    .Child(Label("Heading", 0, 230, 760, 80, "LEVEL FAILED", 52).Display("theme:Negative"))
                    .Child(Label("OutTime_Text", 0, 140, 760, 60, "", 40).Bold())
                    .Child(Caption("CashCaption", 0, 65, 400, "COINS"))
                    .Child(CoinCounter("Cash", 0, 25, 240, 48))
                    .Child(Btn("Retry", -140, -160, 240, 80, "RETRY", Action("Retry_Pressed")))
                    .Child(Btn("Home", 140, -160, 240, 80, "HOME", Action("Home_Pressed"))));
    // The rate prompt over the level-complete page: five stars named "0".."4", each with its lit picture.
    const std::string rate = pagesPath + "/RatePop_UI";
    O ratePage = Page("RatePop_UI");
    // Its own panel under the prompt, so the complete page's numbers do not show through it.
    ratePage.Child(Ui("Panel", 0, -10, 760, 540).Add(Skin("Panel", Theme("Panel"))));
    // Filled in the loop below and copied into the page's component after it, so that component
    // has to be added once the loop is done.
    Json stars = Json::array();
    for (int i = 0; i < 5; ++i) {
        const std::string name = std::to_string(i);
        stars.push_back(rate + "/" + name);
        // Five stars 120 apart, from -240 to 240. The lit picture has the same size as the dim
        // star and covers it when switched on.
        O star = Ui(name, -240 + i * 120, 40, 100, 100);
        star.Add(Comp("Image",
                      {{"sprite", "sprite:Star"}, {"color", Theme("StarOff")}, {"preserveAspect", true}}))
            .Add(Comp("Button", {{"onClick", Json::array()}}))
            .Add(Comp("OnClickRate", {{"button", rate + "/" + name}}));
        star.Child(
            Ui("Lit", 0, 0, 100, 100)
                .Add(Comp("Image",
                          {{"sprite", "sprite:Star"}, {"color", C(1, 1, 1)}, {"preserveAspect", true}}))
                .Off());
        ratePage.Child(star);
    }
    // The rate and thank-you buttons share one place and both start switched off, so they are
    // meant to be shown in turn. Each button passes the page's own path as its argument.
    ratePage
        .Add(Comp("RatePopUp_Velmora", {{"Stars", stars},
                                        {"RateButton", rate + "/RateButton"},
                                        {"ThankYouButton", rate + "/ThankYouButton"},
                                        {"LaterButton", rate + "/LaterButton"}}))
        .Child(Label("Title", 0, 180, 700, 80, "RATE THE RIDE", 48).Display())
        .Child(Btn("RateButton", 0, -120, 260, 80, "RATE",
                   Json::array({Call(rate, "RatePopUp_Velmora", "RateButtonClicked", rate)}))
                   .Off())
        .Child(Btn("ThankYouButton", 0, -120, 260, 80, "THANK YOU",
                   Json::array({Call(rate, "RatePopUp_Velmora", "ThankYouButtonClicked", rate)}))
                   .Off())
        .Child(Btn("LaterButton", 0, -220, 260, 70, "NOT NOW",
                   Json::array({Call(rate, "RatePopUp_Velmora", "CloseButton", rate)}))
                   .Off());
    pages.Child(ratePage);
    // The bar is 800 x 30 inside a back of 816 x 44, which leaves a rim of 8 at the ends and 7
    // above and below. The background image is present but disabled. GameManager holds the paths
    // of the background, the logo and the tip.
    O loading = Page("LoadingPage");
    loading
        .Child(Ui("LoadingBG", 0, 0, 1280, 720)
                   .Add(Comp("Image", {{"enabled", false}, {"color", Theme("Panel")}})))
        .Child(Ui("BarBack", 0, -250, 816, 44).Add(Skin("Panel", Theme("BarBack"))))
        .Child(Ui("Bar", 0, -250, 800, 30)
                   .Add(Comp("Image", {{"color", Theme("Bar")}, {"fillMethod", 0}}))
                   .Add(Comp("ProgressBar", {{"ProgressBarImage", "/UI/Pages/LoadingPage/Bar"},
                                             {"ProgressStatusText", "/UI/Pages/LoadingPage/Status"}})))
        .Child(Label("Status", 0, -200, 400, 40, "0%"))
        .Child(Label("Logo", 0, 100, 800, 120, "HERO RIDER", 80)
                   .Display()
                   .Add(Comp("MoveUIBase", {{"yDir", true}, {"time", 0.5f}})))
        .Child(Label("Tip", 0, -60, 900, 60, "Tip: every pass pays 100 coins.", 30)
                   .Add(Comp("MoveUIBase", {{"xDir", true}, {"time", 0.5f}})));
    pages.Child(loading);
    ui.Child(pages);
    return ui;
}

// ---- the scene ----

Json Scene() {
    // Root objects are collected in this list in the order they are built. Each is copied when it
    // is pushed, so it has to be complete by then. The path lists that GameManager needs are
    // gathered along the way.
    Json objects = Json::array();
    const std::string pages = "/UI/Pages";

    O env("Environment");
    // The ground box is 1 thick and centred at -0.5, so its top is height 0, which the other
    // heights build on. Flat things lie just above one another so that they do not share a plane:
    // grass at 0.01, the road at 0.02, the stage pad at 0.03, zone markers at 0.05, light pools at
    // 0.06.
    env.Child(O("Ground")
                  .Layer(kGround)
                  .At(0, -0.5f, 150)
                  .Scale(1, 1, 1)
                  .Add(Box(240, 1, 520))
                  .Child(Scenery("Grass", 0, 0.51f, 0, 240, 1, 520, C(0.3f, 0.55f, 0.25f), "plane")))
        // The street at full size: asphalt with lane markings and pavements (assets/models/Road.glb).
        .Child(O("Road").At(0, 0.02f, 200).Add(Model("Road")))
        .Child(Scenery("StagePad", 0, 0.03f, 5, 48, 1, 24, C(0.62f, 0.62f, 0.6f), "plane"))
        .Child(O("Sun").Rot(50, -30, 0).Add(Comp("Light", {{"intensity", 1}})));
    // The city blocks at full size, one model per height (8 to 24 m, assets/models/BuildingH.glb),
    // each with the collider of its box.
    O city("City");
    for (int i = 0; i < 8; ++i)
        for (int side = -1; side <= 1; side += 2) {
            // Gives 8, 12, 16, 20 or 24, the heights there are models for. The first pair shows
            // it: on the left 17 % 5 = 2 gives 16, on the right 23 % 5 = 3 gives 20. The 20 keeps
            // the left side from going negative: -3 % 5 is -3 in C++, which would give a height of
            // -4.
            const int h = 8 + ((i * 7 + side * 3 + 20) % 5) * 4;
            const float fh = static_cast<float>(h);
            // Half the height puts the base on the ground. Blocks are 24 deep and 34 apart, so
            // streets of 10 stay open between them.
            city.Child(O("Block" + std::to_string(i) + (side < 0 ? "L" : "R"))
                           .At(side * 48.0f, fh / 2, 110 + 34.0f * i)
                           .Add(Box(18, fh, 24))
                           .Add(Model("Building" + std::to_string(h))));
        }
    env.Child(city);
    // Street lamps along both pavements, their arms over the carriageway, and trees on the verge
    // between them. Neither stands in a rider's way: they are scenery without colliders, set back
    // from the routes the missions use. At night each lamp lights a pool of road under it.
    O lamps("StreetLamps");
    O pools("LightPools");
    // Sits on the holder, so one component governs the pools of both sides.
    pools.Add(Comp("ShowAtNight"));
    O trees("Trees");
    for (int i = 0; i < 9; ++i) {
        // Lamps stand at z = 30, 70 and so on to 350, with the trees halfway between, 20 further
        // on.
        const float z = 30 + 40.0f * static_cast<float>(i);
        for (int side = -1; side <= 1; side += 2) {
            const std::string tag = std::to_string(i + 1) + (side < 0 ? "L" : "R");
            // The lamp's arm reaches along its +X: the east lamps turn round to face the road.
            lamps.Child(O("Lamp" + tag)
                            .At(side * 12.5f, 0, z)
                            .Rot(0, side > 0 ? 180.0f : 0.0f, 0)
                            .Add(Model("StreetLamp")));
            // The pool lies 1.5 nearer to the road than the post, under the lamp's arm.
            pools.Child(O("Pool" + tag).At(side * 11.0f, 0.06f, z).Add(LightPool(0.45f)));
            trees.Child(O("Tree" + tag).At(side * 17.0f, 0, z + 20).Add(Model("Tree")));
        }
    }
    env.Child(lamps).Child(pools).Child(trees);
    // The map's edge: walls round the ground that stop a bike or the hero riding off into nothing.
    O edge("Edge");
    // The walls' inner faces coincide with the ground's edges: -121 plus half of 2 is -120, and
    // 411 - 1 is 410. The lengths of 524 and 244 exceed the ground by one wall thickness at both
    // ends, which closes the corners.
    edge.Child(O("WallWest").Layer(kGround).At(-121, 5, 150).Add(Box(2, 10, 524)))
        .Child(O("WallEast").Layer(kGround).At(121, 5, 150).Add(Box(2, 10, 524)))
        .Child(O("WallSouth").Layer(kGround).At(0, 5, -111).Add(Box(244, 10, 2)))
        .Child(O("WallNorth").Layer(kGround).At(0, 5, 411).Add(Box(244, 10, 2)));
    env.Child(edge);
    objects.push_back(env.j);

    // The start stage: the parked bikes with their zones, the way out over the ramp and the stunt
    // zone, and the gate into the mission area.
    O stage("Stage");
    O parked("ParkedBikes");
    for (int b = 1; b <= 10; ++b) {
        O bike("Bike" + std::to_string(b));
        bike.At(ParkedX(b), 0.5f, 12).Add(Box(0.6f, 1, 1.8f));
        // The model's origin is the riding bike's body centre, 0.68 m above its tyres.
        bike.Child(O("Model").At(0, 0.18f, 0).Add(Model("Bike" + std::to_string(b))));
        // The zones share one name and differ by tag, "B1" to "B10". The zone lies on the hero's
        // side of the bike: 12 - 1.5 gives z = 10.5, while the heroes start at z = 4.
        bike.Child(Zone("Zone", 0, 0.5f, -1.5f, 3, 2, 2.5f, "B" + std::to_string(b)));
        parked.Child(bike);
    }
    stage.Child(parked);
    // Ten long and tilted by 12 degrees, so the ends lie about 1.04 below and above the centre at
    // 0.8. With half the thickness added, the low edge of the surface is at about -0.04, just
    // under the ground, so the wheels meet no step; the high edge is at about 2.04.
    stage.Child(O("RampWedge")
                    .At(0, 0.8f, 42)
                    .Scale(8, 0.4f, 10)
                    .Rot(-12, 0, 0)
                    .Layer(kGround)
                    .Add(Model("Ramp"))
                    .Add(Box(1, 1, 1)));
    stage.Child(Zone("RampZone", 0, 1.5f, 38, 8, 3, 2, "Ramp"));
    stage.Child(Zone("StuntZone", 0, 2, 60, 14, 4, 2, "StuntCam"));
    stage.Child(Zone("Gate", 0, 2, kGateZ, 16, 4, 2)
                    .Add(Comp("LevelsEnable_Trig"))
                    .Child(Scenery("Frame", 0, 2.5f, 0, 16, 0.5f, 0.5f, C(0.9f, 0.8f, 0.1f))));
    objects.push_back(stage.j);

    // The hero on foot: one model per hero, only the chosen one switched on; the hero camera follows it.
    O character("Character");
    for (int h = 1; h <= 6; ++h) {
        O hero("Hero" + std::to_string(h));
        // The six heroes stand at one spot with the same tag. The camera follows the tag, so it
        // needs no change when another hero is chosen.
        hero.Off().Tag("MyChar").Layer(kPlayer).At(0, 1, 4);
        hero.Add(Comp("CapsuleCollider", {{"radius", 0.4f}, {"height", 1.8f}}))
            .Add(Comp("CharacterController", {{"cameraTransform", "/Character/HeroCam"}}))
            .Add(Comp("HeroResponse"))
            .Add(Comp("VehicleSlectionManager"))
            // Idle, walk and run from its own speed; the punch controllers make it punch.
            .Add(Comp("Animator"));
        // The standing model has its origin between the feet: the capsule's foot.
        hero.Child(O("Model").At(0, -0.9f, 0).Add(Model("Hero" + std::to_string(h))));
        character.Child(hero);
    }
    character.Child(
        O("HeroCam")
            .Tag("MainCamera")
            .At(0, 3, -4)
            .Rot(15, 0, 0)
            // On foot the view is close: a smaller square of sun shadows gives the hero's a finer grain.
            .Add(Comp("Camera", {{"depth", 1}, {"shadowDistance", 20}}))
            // The camera keeps its heading while the hero turns: the stick works in the camera's view,
            // so a camera swinging round behind him would turn a held "left" into a circle.
            .Add(Comp("SmoothFollow",
                      {{"distance", 5}, {"height", 2.5f}, {"heightDamping", 2}, {"rotationDamping", 0}}))
            .Add(Comp("FollowTagged", {{"targetTag", "MyChar"}}))
            // Walking the stage, the bike nearest the hero stays in the picture too.
            .Add(Comp("KeepNearestInView", {{"candidates", ParkedBikePaths()}}))
            // Scenery between the camera and the hero is drawn see-through.
            .Add(Comp("OccluderFade", {{"targetTag", "MyChar"}})));
    objects.push_back(character.j);

    O rig("VehicleRig");
    // Starts switched off, with its SmoothFollow disabled beside CameraFollow. Its depth of 2 puts
    // it above the hero's camera. The bike it follows is spawned during play, so it is found by
    // tag and not by path.
    rig.Child(O("VehicleCam")
                  .Off()
                  .At(0, 3, -6)
                  .Add(Comp("Camera", {{"depth", 2}}))
                  .Add(Comp("CameraFollow"))
                  .Add(Comp("SmoothFollow", {{"enabled", false},
                                             {"distance", 6},
                                             {"height", 3},
                                             {"heightDamping", 2},
                                             {"rotationDamping", 3}}))
                  .Add(Comp("FollowTagged", {{"targetTag", "Vehicle"}}))
                  // A pass arch or a building between the camera and the bike is drawn see-through.
                  .Add(Comp("OccluderFade", {{"targetTag", "Vehicle"}})));
    objects.push_back(rig.j);

    O sounds("SoundsFolder");
    // Each source with the clip it plays (assets/clips, written by the sound generator).
    for (auto [s, clip] :
         std::initializer_list<std::pair<const char*, const char*>>{{"OnStage_BGS", "StageMusic"},
                                                                    {"OnRamp_BGS", "RampMusic"},
                                                                    {"OnCity_BGS", "CityMusic"},
                                                                    {"LevelComp_BGS", "EndMusic"},
                                                                    {"Stars_BGS", "Ring"},
                                                                    {"MoneyBGS", "Coin"},
                                                                    {"Crash_BGS", "Crash"}}) {
        // Names beginning with "On", and LevelComp_BGS, are music: looped and quiet at 0.2. The
        // other three are effects played once at 0.8. A new effect must not have a name that
        // begins with "On".
        const bool music = std::string(s).find("On") == 0 || std::string(s) == "LevelComp_BGS";
        sounds.Child(O(s).Add(Comp("AudioSource", {{"clip", std::string("clip:") + clip},
                                                   {"playOnAwake", false},
                                                   {"loop", music},
                                                   {"volume", music ? 0.2f : 0.8f}})));
    }
    objects.push_back(sounds.j);

    // The sixty riding bikes, hero h on bike b, kept under a switched-off holder: the spawn copies one.
    O templates("BikeTemplates");
    // With the holder off, the sixty bikes in it take no part in the game.
    templates.Off();
    Json vehicles = Json::array();
    for (int h = 1; h <= 6; ++h)
        for (int b = 1; b <= 10; ++b) {
            const std::string name = "Bike_h" + std::to_string(h) + "_b" + std::to_string(b);
            templates.Child(
                Json{{"prefab", "Bike" + std::to_string(b)},
                     {"name", name},
                     {"overrides",
                      {{"Rider", {{"MeshRenderer", {{"model", "model:Rider" + std::to_string(h)}}}}}}}});
            // The list runs through the ten bikes of hero 1, then those of hero 2, so hero h on
            // bike b is at index (h - 1) * 10 + (b - 1): hero 3 on bike 4 is at 23. Swapping the
            // loops would change what each index means.
            vehicles.push_back("/BikeTemplates/" + name);
        }
    objects.push_back(templates.j);

    O levels("Levels");
    Json levelRefs = Json::array(), targetLists = Json::array();
    for (int n = 1; n <= 12; ++n) {
        Level l = MakeLevel(n);
        levels.Child(l.root);
        levelRefs.push_back(LevelPath(n));
        // Pushed together with the level's path, so both lists hold level n at index n - 1.
        targetLists.push_back({{"Mission_place", l.targets}});
    }
    objects.push_back(levels.j);

    O spawns("HeroSpawnPlaces");
    // The places are hand-set to suit their missions: levels 9, 5 and 11 start the hero 20 short
    // of the bomb, the first suitcase and the jail. GameManager receives them in this same order,
    // 9, 5, 11, 7, and not by level number.
    spawns.Child(O("ForLevel9").At(30, 1, 300))
        .Child(O("ForLevel5").At(-30, 1, 250))
        .Child(O("ForLevel11").At(30, 1, 330))
        .Child(O("ForLevel7").At(-10, 1, 160));
    objects.push_back(spawns.j);

    O map("MissionMap");
    // The map lies 30 below the world and its camera 20 below, looking straight down from 10 above
    // the map. The camera is thus under the real ground and sees just the map plane and its icons.
    // An orthographic size of 60 is half the height of the view, so 120 m are shown. The picture
    // goes to "minimap", the texture that MapView_UI displays.
    map.Off()
        .Add(Comp("MapControllDummy", {{"mapUI",
                                        {{"playerIcon", "/MissionMap/Templates/PlayerIcon"},
                                         {"miniMapView", "/MissionMap/MiniMapCam"},
                                         {"mapPlane", "/MissionMap/MapPlane"},
                                         {"RadarIcon", "/MissionMap/RadarIcon"}}},
                                       {"camera", "/VehicleRig/VehicleCam"},
                                       {"_icon", "/MissionMap/Templates/MissionIcon"}}))
        .Add(Comp("AssigningTargets", {{"Total_levels", targetLists}}));
    // What the minimap camera looks down on: the ground and the road, drawn under the world.
    map.Child(O("MapPlane")
                  .At(0, -30, 150)
                  .Child(Scenery("Land", 0, 0, 0, 240, 1, 520, C(0.3f, 0.55f, 0.25f), "plane"))
                  .Child(Scenery("MapRoad", 0, 0.05f, 50, 16, 1, 320, C(0.22f, 0.22f, 0.24f), "plane")))
        .Child(O("MiniMapCam")
                   .At(0, -20, 150)
                   .Rot(90, 0, 0)
                   .Add(Comp("Camera", {{"orthographic", true},
                                        {"orthographicSize", 60},
                                        {"depth", -5},
                                        {"targetTexture", "minimap"}})))
        .Child(O("Templates")
                   .Off()
                   .Child(Scenery("PlayerIcon", 0, 0, 0, 30, 1, 30, C(0.1f, 0.6f, 1), "plane"))
                   .Child(Scenery("MissionIcon", 0, 0, 0, 30, 1, 30, C(1, 0.2f, 0.2f), "plane")))
        .Child(O("RadarIcon")
                   .Child(O("Pivot").Child(Scenery("Arrow", 0, 0, 1, 6, 1, 12, C(1, 0.9f, 0.1f), "plane"))));
    objects.push_back(map.j);

    O garage("Garage");
    // The prices and the video counts, joined by underscores, each have ten entries, one for each
    // bike in order. Bikes 1 and 2 have 0 in both, bike 3 has 1500 and 2. A further bike needs an
    // entry in both.
    garage.Add(Comp("CarUpgradeManager",
                    {{"Btn_Buy", "/UI/GamePlay_UI/Garage/Btn_Buy"},
                     {"Btn_WatchVideo", "/UI/GamePlay_UI/Garage/Btn_Buy/Btn_WatchVideo"},
                     {"Btn_Play", "/UI/GamePlay_UI/Garage/Btn_Play"},
                     {"ShareButton", "/UI/GamePlay_UI/Garage/ShareButton"},
                     {"Text_Price", "/UI/GamePlay_UI/Garage/Btn_Buy/Text_Price"},
                     {"Text_VideoCount", "/UI/GamePlay_UI/Garage/Btn_Buy/Btn_WatchVideo/Text_VideoCount"},
                     {"CarPrices", Json::array({0, 0, 1500, 2500, 3500, 5000, 6500, 8000, 10000, 12000})},
                     {"CarVideoCount", "0_0_2_3_3_4_4_5_5_6"},
                     {"AvailCash_Text", "/UI/GamePlay_UI/Cash"}}));
    objects.push_back(garage.j);

    objects.push_back(Interface().j);
    O actions("ActionButtons");
    actions.Add(Comp("BtnAct_AdsRelated"));
    objects.push_back(actions.j);
    O rateHandler("RatePopHandler");
    rateHandler.Add(Comp("RatePopHandler", {{"RatePopObj", "/UI/Pages/RatePop_UI"}}));
    objects.push_back(rateHandler.j);

    Json titles = Json::array(), matter = Json::array();
    // Titles are numbered from 0 and help texts from 1, as Interface names them.
    for (int i = 0; i < 3; ++i) titles.push_back(pages + "/LevelComplete_UI/Title" + std::to_string(i));
    for (int i = 1; i <= 12; ++i) matter.push_back(pages + "/InstrutionsPage/Help" + std::to_string(i));
    const Json dummy = ParkedBikePaths();
    O manager("GameManager");
    // Wires the manager to the objects built above, as single paths or as ordered lists. For
    // PlayerVehicle, Levels, Matter_Text and Heroes the position in the list stands for the bike,
    // level or hero, so entries must not be reordered.
    manager.Add(
        Comp("GameManager",
             {{"PlayerVehicle", vehicles},
              {"DummyBikes", dummy},
              {"VehicleCam", "/VehicleRig/VehicleCam"},
              {"HeroCam", "/Character/HeroCam"},
              {"Character", "/Character"},
              {"Joystick_UI", "/UI/Joystick_UI"},
              {"PlayArea_UI", "/UI/PlayArea_UI"},
              {"LevelComplete_UI", pages + "/LevelComplete_UI"},
              {"LevelFail_UI", pages + "/LevelFail_UI"},
              {"WastedPage_UI", pages + "/WastedPage_UI"},
              {"Pause_UI", pages + "/Pause_UI"},
              {"PauseBtn", "/UI/GamePlay_UI/PauseBtn"},
              {"Conrols_UI", "/UI/PlayArea_UI/Conrols_UI"},
              {"DoubledReward_Btn", pages + "/LevelComplete_UI/DoubledReward_Btn"},
              {"GamePlay_UI", "/UI/GamePlay_UI"},
              {"Levels", levelRefs},
              {"Reward_Text", pages + "/LevelComplete_UI/Reward_Text"},
              {"Avail_Cash_Text", Json::array({"/UI/GamePlay_UI/Cash", pages + "/LevelComplete_UI/Cash",
                                               pages + "/LevelFail_UI/Cash"})},
              {"LC_Title_Text", titles},
              {"SoundsFolder", "/SoundsFolder"},
              {"OnStage_BGS", "/SoundsFolder/OnStage_BGS"},
              {"OnRamp_BGS", "/SoundsFolder/OnRamp_BGS"},
              {"OnCity_BGS", "/SoundsFolder/OnCity_BGS"},
              {"LevelComp_BGS", "/SoundsFolder/LevelComp_BGS"},
              {"Stars_BGS", "/SoundsFolder/Stars_BGS"},
              {"MoneyBGS", "/SoundsFolder/MoneyBGS"},
              {"Crash_BGS", "/SoundsFolder/Crash_BGS"},
              {"Heroes", Json::array({"/Character/Hero1", "/Character/Hero2", "/Character/Hero3",
                                      "/Character/Hero4", "/Character/Hero5", "/Character/Hero6"})},
              {"MissionMap", "/MissionMap"},
              {"MapView_UI", "/UI/GamePlay_UI/MapView_UI"},
              {"InstrutionsPage", pages + "/InstrutionsPage"},
              {"TimerBg", "/UI/GamePlay_UI/TimerBg"},
              {"Matter_Text", matter},
              // Odd levels ride by day, even levels at night (docs/levels.md).
              {"Skyy", Json::array({"material:SkyDay", "material:SkyNight"})},
              {"DirectionLight", "/Environment/Sun"},
              {"OutTime_Text", pages + "/LevelFail_UI/OutTime_Text"},
              {"MyJoyUI_Buttons", Json::array()},
              {"MyControlsUI_Buttons", Json::array({"/UI/PlayArea_UI/Conrols_UI/Revive"})},
              {"HeroSpawnPlaces", Json::array({"/HeroSpawnPlaces/ForLevel9", "/HeroSpawnPlaces/ForLevel5",
                                               "/HeroSpawnPlaces/ForLevel11", "/HeroSpawnPlaces/ForLevel7"})},
              {"Theif", "/Levels/Level7/ThiefTrack/Theif"},
              {"LoadingBG", pages + "/LoadingPage/LoadingBG"},
              {"LoadingPageStuff", Json::array({pages + "/LoadingPage/Logo", pages + "/LoadingPage/Tip"})}}));
    // The bounds are x and z and lie 2 inside the edge walls, whose inner faces are at -120 and
    // 120 in x and at -110 and 410 in z.
    manager.Add(Comp("FallRecovery",
                     {{"boundsMin", Json::array({-118, -108})}, {"boundsMax", Json::array({118, 408})}}));
    objects.push_back(manager.j);

    return {{"name", "GameSceneLevels"}, {"objects", objects}};
}

}  // namespace

Json GameSceneLevels() {
    return Scene();
}

std::vector<std::pair<std::string, Json>> BikePrefabs() {
    // The base prefab comes first, followed by the ten variants that refer to it by name. The file
    // names match the names inside the documents.
    std::vector<std::pair<std::string, Json>> out = {{"RiderBike.json", RiderBikePrefab()}};
    for (int b = 1; b <= 10; ++b) out.emplace_back("Bike" + std::to_string(b) + ".json", BikeVariant(b));
    return out;
}

std::vector<std::pair<std::string, std::string>> Files() {
    // Builds everything anew on each call and returns twelve pairs of relative path and text: the
    // scene and eleven prefabs. Nothing is written to disk here; that is left to the caller.
    std::vector<std::pair<std::string, std::string>> out = {
        {"scenes/GameSceneLevels.json", DocumentText(GameSceneLevels())}};
    for (auto& [name, doc] : BikePrefabs()) out.emplace_back("prefabs/" + name, DocumentText(doc));
    return out;
}

}  // namespace level_maker

// The UI skin: sliced drawing, the sprite atlas and its list, the colour theme the documents name,
// the display face, and the checked-in atlas against its generator.
#include <gtest/gtest.h>

#include <hb.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/FieldCodec.h"
#include "engine/Log.h"
#include "engine/media/SpriteAtlas.h"
#include "engine/render/UiBatcher.h"
#include "engine/text/FontLibrary.h"
#include "engine/ui/Theme.h"
#include "tools/picture_maker/UiAtlas.h"

namespace engine::render {
namespace {

namespace fs = std::filesystem;

std::string Assets() {
    return std::string(HR_SOURCE_DIR) + "/assets";
}

Texture Blank(int w, int h) {
    Texture t;
    t.name = "atlas";
    t.width = w, t.height = h;
    // Four bytes a pixel, all 255, give opaque white. The width is widened before the
    // multiplication, so the product is not formed in int.
    t.pixels.assign(static_cast<std::size_t>(w) * h * 4, 255);
    return t;
}

// Distinct x (or y) positions of a batch's vertices, in order.
std::vector<float> Columns(const UiBatcher& ui, bool ys) {
    // The set sorts the positions and drops repeats, but only exactly equal floats fall together.
    // Vertices meant to share a column must have the very same value.
    std::set<float> s;
    for (const UiVertex& v : ui.vertices()) s.insert(ys ? v.y : v.x);
    return {s.begin(), s.end()};
}

TEST(UiBatcher, NineSliceKeepsTheCornersAndStretchesTheRest) {
    UiBatcher ui;
    // A 200x80 button from a 96-pixel sprite with 32-pixel corners, at half the uv range.
    ui.NineSlice({10, 20, 200, 80}, {1, 1, 1, 1}, 3, {0, 0, 0.5f, 0.5f}, {16, 16, 16, 16},
                 {0.125f, 0.125f, 0.125f, 0.125f});
    ASSERT_EQ(ui.draws().size(), 1u);
    EXPECT_EQ(ui.draws()[0].texture, 3u);
    EXPECT_EQ(ui.draws()[0].indexCount, 9u * 6);
    // The 16-pixel borders cut the width at 10 + 16 = 26 and 210 - 16 = 194, and the height at 20
    // + 16 = 36 and 100 - 16 = 84. That makes nine cells of two triangles each, the 54 indices
    // checked above.
    EXPECT_EQ(Columns(ui, false), (std::vector<float>{10, 26, 194, 210}));
    EXPECT_EQ(Columns(ui, true), (std::vector<float>{20, 36, 84, 100}));
    // The corner's texels end where the corner ends on screen: the top-left corner spans uv 0..0.125.
    const UiVertex& inner = ui.vertices()[5];  // row 1, column 1
    // The vertices run row by row with four in each, so row 1, column 1 has the index 1 × 4 + 1 =
    // 5. A change in that order breaks this lookup, even if the drawn picture stays the same.
    EXPECT_FLOAT_EQ(inner.x, 26);
    EXPECT_FLOAT_EQ(inner.u, 0.125f);
    EXPECT_FLOAT_EQ(inner.v, 0.125f);
    // The last vertex is the bottom-right corner and must end exactly where the sprite's uv range
    // ends.
    const UiVertex& last = ui.vertices().back();
    EXPECT_FLOAT_EQ(last.u, 0.5f);
    EXPECT_FLOAT_EQ(last.v, 0.5f);
}

TEST(UiBatcher, NineSliceShrinksBordersThatDoNotFitInsteadOfCrossingThem) {
    UiBatcher ui;
    // 40 pixels wide with 30-pixel sides: both sides become 20, the middle column is empty.
    ui.NineSlice({0, 0, 40, 100}, {1, 1, 1, 1}, 1, {}, {30, 10, 30, 10}, {0.25f, 0.1f, 0.25f, 0.1f});
    // The sides ask for 30 + 30 = 60 pixels out of 40, so each shrinks to 30 × 40 / 60 = 20 and
    // the two inner columns meet at 20. Three rows of two remaining cells make the 36 indices
    // below.
    EXPECT_EQ(Columns(ui, false), (std::vector<float>{0, 20, 40}));
    for (const UiVertex& v : ui.vertices()) {
        EXPECT_GE(v.x, 0);
        EXPECT_LE(v.x, 40);
    }
    EXPECT_EQ(ui.draws()[0].indexCount, 6u * 6) << "the empty middle column draws nothing";
    UiBatcher none;
    none.NineSlice({0, 0, 40, 40}, {1, 1, 1, 0}, 1, {}, {8, 8, 8, 8}, {});
    EXPECT_TRUE(none.vertices().empty()) << "a transparent slice draws nothing";
}

TEST(SpriteAtlas, ReadsRectanglesFromTheTopAndBorders) {
    // The atlas is reached through static calls and shared by all tests in the process, so each
    // test empties it before and after use.
    SpriteAtlas::Clear();
    ASSERT_TRUE(SpriteAtlas::LoadText(
        R"({"picture":"a.png","sprites":{"Button":{"rect":[2,3,8,10],"border":[2,3,2,3]},"Dot":{"rect":[0,0,1,1]}}})",
        "atlas.json", Blank(16, 16)));
    auto button = SpriteAtlas::Find("sprite:Button");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->Rect(), (SpriteRect{2, 3, 8, 10})) << "16 - 3 - 10 = 3 from the bottom";
    EXPECT_EQ(button->Border(), (SpriteBorder{2, 3, 2, 3}));
    // A name is found with or without its "sprite:" prefix. A sprite listed without a border has
    // none, which is how Dot differs from Button.
    EXPECT_FALSE(SpriteAtlas::Find("Dot")->Border().Any());
    EXPECT_FALSE(SpriteAtlas::Find("Missing"));
    SpriteAtlas::Clear();
}

TEST(SpriteAtlas, ABadListNamesThePlaceAndKeepsWhatWasLoaded) {
    SpriteAtlas::Clear();
    ASSERT_TRUE(
        SpriteAtlas::LoadText(R"({"sprites":{"Keep":{"rect":[0,0,4,4]}}})", "good.json", Blank(8, 8)));
    struct Case {
        const char* name;
        const char* json;
        const char* error;
    };
    // Each case breaks one rule and gives a piece of text the error must contain. On the 8×8
    // picture, Big would reach 4 + 8 = 12, and the side borders of the fourth case take 3 + 3 = 6
    // out of a width of 4.
    const Case cases[] = {
        {"NotJson", "{", "bad.json"},
        {"NoSprites", R"({"picture":"a.png"})", "\"sprites\""},
        {"OutsideThePicture", R"({"sprites":{"Big":{"rect":[4,4,8,8]}}})", "sprites.Big"},
        {"BorderWiderThanTheRect", R"({"sprites":{"B":{"rect":[0,0,4,4],"border":[3,0,3,0]}}})", "border"},
        {"NegativeBorder", R"({"sprites":{"B":{"rect":[0,0,4,4],"border":[-1,0,0,0]}}})", "border"},
        {"ShortRect", R"({"sprites":{"B":{"rect":[0,0,4]}}})", "4 numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = SpriteAtlas::LoadText(c.json, "bad.json", Blank(8, 8));
        // Every failed load is followed by a search for Keep, so a load that emptied the atlas
        // before it had checked the new list would be caught here.
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
        EXPECT_TRUE(SpriteAtlas::Find("Keep"));
    }
    SpriteAtlas::Clear();
}

TEST(SpriteAtlas, ThePictureMustLieBesideTheList) {
    const fs::path dir = fs::temp_directory_path() / "hr_atlas_test";
    // An existing folder is accepted, so one left behind by a run that stopped at an ASSERT does
    // no harm.
    fs::create_directories(dir);
    for (const char* picture : {"../secret.png", "sub/a.png", ""}) {
        SCOPED_TRACE(picture);
        // The stream is a temporary and closes at the end of this statement, so the list is fully
        // written before Load reads it. None of the named pictures is created; the error must
        // therefore speak of the place and not of a missing file.
        std::ofstream(dir / "list.json")
            << nlohmann::json{{"picture", picture}, {"sprites", nlohmann::json::object()}};
        auto r = SpriteAtlas::Load((dir / "list.json").string());
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find("beside the list"), std::string::npos) << r.error();
    }
    fs::remove_all(dir);
}

TEST(Theme, ReadsHexAndListColoursAndTheCodecResolvesThem) {
    // The theme must be loaded before the codec reads a colour, because a "theme:" name is looked
    // up at the moment of reading.
    ASSERT_TRUE(Theme::LoadText(R"({"colors":{"Primary":"#FF800040","Plain":[0,0.5,1]}})", "theme.json"));
    Color c;
    FieldContext ctx;
    ASSERT_TRUE((FieldCodec<Color>::Read(nlohmann::json("theme:Primary"), c, ctx)));
    // The hex pairs are red, green, blue and alpha: FF is 255 and gives 1, 80 is 128 and gives
    // about 0.502, 00 gives 0, and 40 is 64 and gives about 0.251.
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_NEAR(c.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.b, 0);
    EXPECT_NEAR(c.a, 64 / 255.0f, 1e-6);
    ASSERT_TRUE((FieldCodec<Color>::Read(nlohmann::json("theme:Plain"), c, ctx)));
    EXPECT_FLOAT_EQ(c.a, 1) << "three channels are opaque";
    // Misspelt on purpose: the error has to name the theme file in which the name was sought.
    auto unknown = FieldCodec<Color>::Read(nlohmann::json("theme:Primray"), c, ctx);
    ASSERT_FALSE(unknown);
    EXPECT_NE(unknown.error().find("theme.json"), std::string::npos) << unknown.error();
    // A plain word is not taken as a colour name, and the error shows the form that is expected.
    auto bare = FieldCodec<Color>::Read(nlohmann::json("red"), c, ctx);
    ASSERT_FALSE(bare);
    EXPECT_NE(bare.error().find("theme:Name"), std::string::npos) << bare.error();
    Theme::Clear();
}

TEST(Theme, ABadColourFailsTheWholeFileAndNamesTheColour) {
    ASSERT_TRUE(Theme::LoadText(R"({"colors":{"Keep":"#FFFFFF"}})", "good.json"));
    // The cases cover a hex colour of three digits, digits that are not hex, a channel above 1, a
    // channel that is no number, a list of two channels, a misspelt top-level key and broken JSON.
    // After each one the colour loaded first must still be there.
    const char* cases[][2] = {
        {R"({"colors":{"Short":"#FFF"}})", "colors.Short"},
        {R"({"colors":{"NotHex":"#GG0000"}})", "colors.NotHex"},
        {R"({"colors":{"Bright":[2,0,0]}})", "colors.Bright"},
        {R"({"colors":{"Word":[0,"a",0]}})", "colors.Word"},
        {R"({"colors":{"Two":[0,0]}})", "colors.Two"},
        {R"({"colours":{}})", "\"colors\""},
        {"[", "bad.json"},
    };
    for (const auto& [json, error] : cases) {
        SCOPED_TRACE(json);
        auto r = Theme::LoadText(json, "bad.json");
        ASSERT_FALSE(r);
        EXPECT_NE(r.error().find(error), std::string::npos) << r.error();
        EXPECT_TRUE(Theme::Find("Keep"));
    }
    Theme::Clear();
}

TEST(DisplayFace, TitlesReadTheirOwnFileAndTheirHindiFollowsInBold) {
    text::FontLibrary& fonts = text::FontLibrary::Instance();
    const text::FontFace* display = fonts.Face(text::FontLibrary::kDisplayFace);
    ASSERT_NE(display, nullptr) << "the display face's package is in scripts/setup.sh";
    EXPECT_EQ(display->path(), text::FontLibrary::kDefaultDisplayFile);
    EXPECT_TRUE(display->Covers(U'Ж')) << "Russian titles stay in the display face";
    const text::FontFace* hindi = fonts.FaceFor(text::FontLibrary::kDisplayFace, HB_SCRIPT_DEVANAGARI);
    ASSERT_NE(hindi, nullptr);
    EXPECT_EQ(hindi->name(), "NotoSansDevanagari-Bold");
    // The setting can name another file; the face is read again from it.
    fonts.SetFaceFile(text::FontLibrary::kDisplayFace, fonts.folder() + "/NotoSans-Regular.ttf");
    // The face is asked for again rather than read through the earlier pointer, since changing the
    // file makes the library read the face anew.
    EXPECT_EQ(fonts.Face(text::FontLibrary::kDisplayFace)->path(), fonts.folder() + "/NotoSans-Regular.ttf");
    // The Devanagari fallback follows the weight of the display file: bold beside the default one,
    // regular once a regular file is set.
    EXPECT_EQ(fonts.FaceFor(text::FontLibrary::kDisplayFace, HB_SCRIPT_DEVANAGARI)->name(),
              "NotoSansDevanagari-Regular");
    // The library is one instance for the whole process, so the default file is put back for the
    // tests that follow.
    fonts.SetFaceFile(text::FontLibrary::kDisplayFace, text::FontLibrary::kDefaultDisplayFile);
}

TEST(UiAtlasAssets, CheckedInAtlasIsTheGeneratorsOutput) {
    auto made = tools::MakeUiAtlas(Assets() + "/ui/Theme.json");
    ASSERT_TRUE(made) << made.error();
    std::ifstream list(Assets() + "/ui/UiAtlas.json", std::ios::binary);
    ASSERT_TRUE(list) << "missing; run hr_make_ui_atlas assets";
    // The list is compared byte for byte, which is why the file is opened in binary mode: even a
    // change of line endings or spacing counts as a difference.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(list), {}), made->list);
    std::ifstream png(Assets() + "/ui/UiAtlas.png", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), {});
    // The picture is compared after decoding, so a different PNG compression of the same pixels
    // still passes.
    auto picture = DecodePicture(bytes, "UiAtlas.png");
    ASSERT_TRUE(picture) << picture.error();
    ASSERT_EQ(picture->width, made->width);
    ASSERT_EQ(picture->height, made->height);
    // Compared inside EXPECT_TRUE, so a mismatch prints the hint and not two long lists of bytes.
    EXPECT_TRUE(picture->pixels == made->rgba) << "run hr_make_ui_atlas assets";
    Theme::Clear();
}

// Every "sprite:" and "theme:" name a scene document or prefab writes is in the atlas and the
// theme, so a misspelt name fails here rather than drawing a plain box in the game.
TEST(UiAtlasAssets, EveryNameTheDocumentsUseExists) {
    SpriteAtlas::Clear();
    ASSERT_TRUE(SpriteAtlas::Load(Assets() + "/ui/UiAtlas.json"));
    ASSERT_TRUE(Theme::Load(Assets() + "/ui/Theme.json"));
    int sprites = 0, colours = 0;
    for (const char* folder : {"/scenes", "/prefabs"})
        for (const auto& entry : fs::directory_iterator(Assets() + folder)) {
            // The iterator does not enter subfolders; only JSON files directly in the two folders
            // are checked.
            if (entry.path().extension() != ".json") continue;
            SCOPED_TRACE(entry.path().filename().string());
            std::ifstream in(entry.path());
            const auto doc = nlohmann::json::parse(in);
            std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
                if (j.is_string()) {
                    const std::string s = j.get<std::string>();
                    // rfind with position 0 can match only at the start, so this tests for a
                    // prefix. Text that mentions "sprite:" further on is ignored.
                    if (s.rfind("sprite:", 0) == 0) {
                        ++sprites;
                        EXPECT_TRUE(SpriteAtlas::Find(s)) << s;
                    }
                    if (s.rfind("theme:", 0) == 0) {
                        ++colours;
                        EXPECT_TRUE(Theme::Find(s)) << s;
                    }
                }
                // Arrays and objects are both structured, and looping over an object yields its
                // values. Names are therefore found at any depth, but never in keys.
                if (j.is_structured())
                    for (const auto& v : j) walk(v);
            };
            walk(doc);
        }
    // Without these lower bounds the test would also pass if the walk found no names at all.
    EXPECT_GT(sprites, 50);
    EXPECT_GT(colours, 100);
    SpriteAtlas::Clear();
    Theme::Clear();
}

// Start-up hands the atlas to a thread; whoever asks for a sprite first waits for it, and a list that
// cannot be read is reported in the log as the direct load would report it.
TEST(SpriteAtlas, ALoadInTheBackgroundIsWaitedForByItsReaders) {
    SpriteAtlas::Clear();
    SpriteAtlas::LoadOnceInBackground(Assets() + "/ui/UiAtlas.json");
    SpriteAtlas::LoadOnceInBackground(Assets() + "/ui/UiAtlas.json");  // the same list: one load
    // Asked for at once, without a sleep: Find itself has to wait for the thread, or the sprite
    // would be missing here.
    auto button = SpriteAtlas::Find("sprite:Button");
    ASSERT_TRUE(button);
    EXPECT_GT(button->Rect().width, 0);
    EXPECT_TRUE(SpriteAtlas::LoadOnce(Assets() + "/ui/UiAtlas.json"));

    // Emptied first, so a message left by an earlier test cannot satisfy the check below.
    Log::Clear();
    SpriteAtlas::Clear();
    SpriteAtlas::LoadOnceInBackground(Assets() + "/ui/NoSuchAtlas.json");
    // Names() waits for the load just as Find does. It has to come before the log is searched,
    // because the message may not be written until the thread has finished.
    EXPECT_TRUE(SpriteAtlas::Names().empty());
    EXPECT_TRUE(Log::Contains("NoSuchAtlas.json: cannot open"));
    SpriteAtlas::Clear();
}

}  // namespace
}  // namespace engine::render

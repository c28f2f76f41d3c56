/*
 * Checks the material table read from JSON and the choice of the main camera. The material library
 * is reached through static calls and keeps one table for the whole process, so what one test
 * parses stays there for later look-ups.
 */
#include "UiFixture.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MaterialLibrary.h"

using namespace engine;
using engine::testing::UiTest;

TEST(MaterialLibrary, ShippedMaterialsHoldBothSkies) {
    ASSERT_TRUE(MaterialLibrary::Load(std::string(HR_SOURCE_DIR) + "/assets/materials.json"));
    // One name carries the "material:" prefix and the other does not; Find takes both.
    for (const char* sky : {"material:SkyDay", "SkyNight"}) {
        const Material* m = MaterialLibrary::Find(sky);
        ASSERT_NE(m, nullptr) << sky;
        EXPECT_TRUE(m->isSky);
    }
    EXPECT_EQ(MaterialLibrary::Find("material:Nope"), nullptr);
}

TEST(MaterialLibrary, BadDocumentNamesTheMaterialAndKeepsTheOldTable) {
    // A good table comes first, so the final look-up of A can show that the failed parses replaced
    // nothing.
    ASSERT_TRUE(MaterialLibrary::Parse(R"({"materials": {"A": {"color": [1, 0, 0]}}})", "m.json"));
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"{", "m.json: not valid JSON"},
        {R"({"mats": {}})", "expected {\"materials\""},
        {R"({"materials": {"B": {"color": "red"}}})", "m.json: B.color: expected [r, g, b, a]"},
        {R"({"materials": {"B": {"shine": 1}}})", "m.json: B.shine: unknown key"},
    };
    for (const Case& c : cases) {
        auto r = MaterialLibrary::Parse(c.text, "m.json");
        ASSERT_FALSE(r) << c.text;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << r.error();
    }
    EXPECT_NE(MaterialLibrary::Find("A"), nullptr);
}

TEST_F(UiTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    GameObject& mini = tw.Spawn("MiniMapCam");
    auto& miniCam = mini.AddComponent<Camera>();
    miniCam.depth = 2;
    GameObject& off = tw.Spawn("Off");
    off.SetTag("MainCamera");
    off.AddComponent<Camera>().SetEnabled(false);
    GameObject& main = tw.Spawn("Main");
    main.SetTag("MainCamera");
    auto& mainCam = main.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), &mainCam);
    auto all = Camera::allCameras(tw.world());
    // The disabled camera is left out, which leaves the main one and the mini-map.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &mainCam) << "lower depth draws first";
    // Neither the disabled camera with the tag nor the active one without it steps in.
    main.SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

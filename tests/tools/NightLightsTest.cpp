// Night-only lights follow the sky: the children of a ShowAtNight object are on under a night sky
// and off by day, also when the sky changes after the scene has started (the mission controller
// picks the level's sky at its start), and a sky that names no material counts as day.
#include <gtest/gtest.h>

#include "engine/RegisterEngine.h"
#include "engine/scene/MaterialLibrary.h"
#include "engine/scene/RenderSettings.h"
#include "engine/scene/ShowAtNight.h"
#include "tests/support/TestWorld.h"

using namespace engine;

TEST(ShowAtNight, ItsChildrenFollowTheSky) {
    ASSERT_TRUE(MaterialLibrary::Parse(R"({"materials": {
        "Day": {"sky": true},
        "Dusk": {"sky": true, "glow": 0.3},
        "Night": {"sky": true, "glow": 1, "ambient": [0.2, 0.2, 0.3]},
        "Lamp": {"glow": 1}}})",
                                       "night.json"));
    engine::testing::TestWorld tw;
    RegisterEngineComponents(tw.registry());
    tw.world().MakeCurrent();
    RenderSettings::skybox = AssetRef{"material:Day"};
    GameObject& lights = tw.Spawn("Lights");
    lights.AddComponent<ShowAtNight>();
    GameObject& pool = tw.Spawn("Pool", &lights.transform());
    GameObject& beam = tw.Spawn("Beam", &lights.transform());
    tw.Step();
    EXPECT_FALSE(pool.activeSelf()) << "off by day from the first frame";
    EXPECT_FALSE(beam.activeSelf());
    struct Case {
        const char* sky;
        bool night;
    };
    for (const Case& c :
         {Case{"material:Night", true}, Case{"material:Dusk", false}, Case{"material:Night", true},
          Case{"material:Lamp", false} /* not a sky */, Case{"material:Missing", false}}) {
        SCOPED_TRACE(c.sky);
        RenderSettings::skybox = AssetRef{c.sky};
        tw.Step();
        EXPECT_EQ(pool.activeSelf(), c.night);
        EXPECT_EQ(beam.activeSelf(), c.night);
        EXPECT_TRUE(lights.activeSelf()) << "the holder itself stays on, so it keeps watching";
    }
    RenderSettings::Reset();
    ASSERT_TRUE(MaterialLibrary::Load(std::string(HR_SOURCE_DIR) + "/assets/materials.json"));
    // The shipped night sky is one, the day skies are not.
    EXPECT_TRUE(MaterialLibrary::Find("material:SkyNight")->IsNight());
    EXPECT_FALSE(MaterialLibrary::Find("material:SkyDay")->IsNight());
    EXPECT_FALSE(MaterialLibrary::Find("material:SkyAfternoon")->IsNight());
}

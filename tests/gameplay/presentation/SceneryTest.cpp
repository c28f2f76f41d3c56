/*
 * Checks the moving scenery and small effects: planes, a train, a lamp, pulsing and turning
 * objects, and a colour picker. Most tests build an object, advance the clock and compare its
 * transform with a position worked out from speed and time. Tolerances are wider during movement,
 * where a frame more or less matters, and tight while an object stands still. Clips and textures
 * go into libraries shared by the whole program, so the tests that add some clear them at their
 * end.
 */
#include <cmath>
#include <memory>

#include "AnimFixture.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ToneGenerator.h"
#include "engine/media/TextureLibrary.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Light.h"
#include "engine/ui/GUI.h"
#include "gameplay/ColorPicker.h"
#include "gameplay/LightShow.h"
#include "gameplay/PlaneMoveAround.h"
#include "gameplay/RotateObject.h"
#include "gameplay/ScaleEffect.h"
#include "gameplay/Train_Trig.h"

using namespace engine;
using uianim::AnimTest;

namespace {

// Compares each axis separately, so the tolerance applies per axis and not to the distance. The
// text says which phase of a movement failed.
void ExpectNear(Vector3 a, Vector3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

// One pass is 1 s of waiting, 10 s of flight and 10 s of rest at the far end, followed by a jump
// home at 21 s. The second pass therefore takes off at 22 s.
TEST_F(AnimTest, PlaneFliesWaitsJumpsBackAndFliesAgainWithItsSoundEachPass) {
    // Registered before the source refers to it as "clip:plane".
    AudioClipLibrary::Add(ToneGenerator::Tone("plane", Waveform::Noise, 100, 1));
    const Vector3 home{266, -107.6f, 826}, far{-452, -107.6f, -1083};
    GameObject& plane = tw.Spawn("Plane");
    plane.transform().SetLocalPosition(home);
    plane.SetActive(false);
    auto& sound = plane.AddComponent<AudioSource>();
    sound.clip = {"clip:plane"};
    // Without this the source could already be playing before the plane's script starts it, and
    // the silence expected at 3.4 s would not hold.
    sound.playOnAwake = false;
    sound.SetLoop(true);
    plane.AddComponent<PlaneMoveAround>().AeroplaneClip = &sound;
    plane.SetActive(true);

    tw.Advance(0.95);
    ExpectNear(plane.transform().localPosition(), home, 1e-3f, "waits 1 s");
    tw.Advance(2.45);  // 3.4 s
    EXPECT_FALSE(sound.isPlaying());
    tw.Advance(0.1);  // 3.5 s
    EXPECT_TRUE(sound.isPlaying());
    // At 3.5 s the plane has flown for 2.5 of its 10 s, a quarter of the way. It covers about 191
    // units per second along z, so 2 units allow for roughly a hundredth of a second.
    ExpectNear(plane.transform().localPosition(), Lerp(home, far, 0.25f), 2.0f, "linear flight");
    // The clip loops, so it would still be playing in the second pass. Stopping it by hand makes
    // the later check prove that the script started it again.
    sound.Stop();
    tw.Advance(7.55);  // 11.05 s
    ExpectNear(plane.transform().localPosition(), far, 1e-3f, "10 s of flight");
    tw.Advance(9.9);  // 20.95 s
    ExpectNear(plane.transform().localPosition(), far, 1e-3f, "10 s of waiting");
    tw.Advance(0.1);  // 21.05 s
    ExpectNear(plane.transform().localPosition(), home, 1e-3f, "the jump back");
    tw.Advance(0.9);  // 21.95 s
    ExpectNear(plane.transform().localPosition(), home, 1e-3f, "waits 1 s again");
    tw.Advance(0.2);
    EXPECT_GT(Distance(plane.transform().localPosition(), home), 1.0f);
    tw.Advance(2.3);  // 24.45 s: 3.45 s into the second pass
    EXPECT_TRUE(sound.isPlaying());
    AudioClipLibrary::Clear();
}

// One path takes its points from a list, the other from its child objects, whose positions are
// relative to the parent at height 80. That gives lengths of 300 and 70 units. Both flyers start
// at (9, 9, 9), off their paths, so a flyer that has not started yet is easy to recognise.
TEST_F(AnimTest, PlanesOnNamedPathsLapAtTheirSpeedsFacingAlongThePath) {
    Build(R"([
      {"name": "Paths", "components": [
         {"type": "TweenPath", "pathName": "AirplaneMove", "points": [[0, 50, 0], [300, 50, 0]]}],
       "children": [{"name": "Around", "transform": {"position": [0, 80, 0]},
                     "components": [{"type": "TweenPath", "pathName": "AirplaneMoveAround"}],
                     "children": [{"name": "P0", "transform": {"position": [0, 0, 0]}},
                                  {"name": "P1", "transform": {"position": [0, 0, 70]}}]}]},
      {"name": "Jet", "transform": {"position": [9, 9, 9]}, "components": [{"type": "AirplanePath"}]},
      {"name": "Circler", "transform": {"position": [9, 9, 9]}, "components": [{"type": "AirplanePathMoveAround"}]}
    ])");
    GameObject& jet = At("/Jet");
    GameObject& circler = At("/Circler");
    tw.Advance(0.95);
    ExpectNear(circler.transform().position(), {9, 9, 9}, 1e-3f, "circler waits 1 s");
    tw.Advance(1.05);  // 2 s: 1 s into the first lap at 35
    ExpectNear(circler.transform().position(), {0, 80, 35}, 1.0f, "lap at 35");
    EXPECT_GT(circler.transform().forward().z, 0.999f);
    // The first lap takes 70 / 35 = 2 s and ends at 3 s. The second takes 70 / 20 = 3.5 s and ends
    // at 6.5 s. At 4.75 s the circler has therefore covered 1.75 * 20 = 35 units of the second
    // lap.
    tw.Advance(2.75);  // 4.75 s: 1.75 s into the second lap, at 20
    ExpectNear(circler.transform().position(), {0, 80, 35}, 1.0f, "lap at 20");
    tw.Advance(2.75);  // 7.5 s: 1 s into the third lap, at 35 again
    // Each lap starts in the frame after the last one ended, so a frame per lap is lost.
    ExpectNear(circler.transform().position(), {0, 80, 35}, 2.5f, "laps alternate");

    // Half a second after its start at 7 s, the jet has covered 50 units at 100 per second.
    ExpectNear(jet.transform().position(), {50, 50, 0}, 2.0f, "jet starts at 7 s");
    tw.Advance(2.0);  // 9.5 s: 2.5 s in at 100, of a 3 s lap
    ExpectNear(jet.transform().position(), {250, 50, 0}, 2.0f, "jet at 100 units per second");
    EXPECT_GT(jet.transform().forward().x, 0.999f);
    tw.Advance(1.0);  // 10.5 s: 0.5 s into its second lap
    ExpectNear(jet.transform().position(), {50, 50, 0}, 2.5f, "jet laps again");
    EXPECT_EQ(Log::Count(LogLevel::Error), 0u);
}

// Crate and bike have the same shape, with the collider on a child and the body on the parent, and
// differ in the parent's "Vehicle" tag. The crate goes in first to show that entering the zone is
// not enough.
TEST_F(AnimTest, TrainSetsOffFiveSecondsAfterTheBikeArrivesAndOnlyForTheBike) {
    Build(R"([
      {"name": "Train", "transform": {"position": [0, 0, 0]}},
      {"name": "TrainZone", "layer": 12, "transform": {"position": [0, 0, 50]},
       "components": [{"type": "BoxCollider", "isTrigger": true, "size": [10, 10, 10]},
                      {"type": "Train_Trig", "MoveTrain": "/Train"}]},
      {"name": "Crate", "transform": {"position": [0, 0, -50]},
       "components": [{"type": "Rigidbody", "isKinematic": true}],
       "children": [{"name": "Body", "layer": 8, "components": [{"type": "BoxCollider"}]}]},
      {"name": "Bike", "tag": "Vehicle", "transform": {"position": [0, 0, -80]},
       "components": [{"type": "Rigidbody", "isKinematic": true}],
       "children": [{"name": "Body", "layer": 8, "components": [{"type": "BoxCollider"}]}]}
    ])");
    GameObject& train = At("/Train");
    tw.Step();
    EXPECT_EQ(Train_Trig::Instance, At("/TrainZone").GetComponent<Train_Trig>());
    At("/Crate").GetComponent<Rigidbody>()->MovePosition({0, 0, 50});
    tw.Advance(0.1);
    // Proves that the trigger did see the crate, so the missing tween below is a decision and not
    // a missed contact.
    EXPECT_TRUE(Log::Contains("cold enter"));
    EXPECT_EQ(world().tweens().Count(), 0u) << "only a vehicle sets the train off";

    At("/Bike").GetComponent<Rigidbody>()->MovePosition({0, 0, 50});
    tw.Advance(4.9);
    ExpectNear(train.transform().localPosition(), {0, 0, 0}, 1e-3f, "waits 5 s");
    // 15 s after the bike was sent, less the wait of 5 s, leaves 10 s of the 20 s run. The train
    // is then halfway, near (-58, 398, -0.7).
    tw.Advance(10.1);  // 10 s into its 20 s run
    ExpectNear(train.transform().localPosition(), Vector3{-116, 796, -1.47f} * 0.5f, 1.0f, "linear run");
    Train_Trig::Instance->StopTrain();
    Vector3 stopped = train.transform().localPosition();
    tw.Advance(1);
    ExpectNear(train.transform().localPosition(), stopped, 1e-4f, "stopped");
}

// Samples one cycle at four points: full at 1.05 s, falling at 2.1 s, dark at 3.1 s and rising
// again at 4.15 s.
TEST_F(AnimTest, LightPulsesEveryFourSeconds) {
    GameObject& lamp = tw.Spawn("Lamp");
    auto& light = lamp.AddComponent<Light>();
    lamp.AddComponent<LightShow>().MyVal = 40;
    tw.Advance(1.05);
    EXPECT_FLOAT_EQ(light.intensity, 40);
    tw.Advance(1.05);  // 2.1 s: on its way down (ease-out exponential drops fast)
    EXPECT_LT(light.intensity, 30);
    tw.Advance(1.0);
    EXPECT_FLOAT_EQ(light.intensity, 0);
    tw.Advance(1.05);  // 4.15 s: the next rise
    EXPECT_GT(light.intensity, 10);
}

// The component asks for its tween again in every frame. If those requests were not dropped while
// one is running, the motion would keep restarting or the tweens would pile up.
TEST_F(AnimTest, ScaleEffectAskingEveryFrameKeepsOneTweenThatPingPongs) {
    GameObject& coin = tw.Spawn("Coin");
    coin.AddComponent<ScaleEffect>().Is_Rotate = true;
    GameObject& orb = tw.Spawn("Orb");
    auto& pulse = orb.AddComponent<ScaleEffect>();
    pulse.Is_Scale = true;
    pulse._val = 2;
    pulse._time = 0.5f;
    tw.Advance(0.5);
    EXPECT_NEAR(orb.transform().localScale().x, 2, 0.02);
    tw.Advance(0.5);  // half a rotate swing, the scale there and back
    // The coin swings up to 60 degrees in 2 s, so it is at 30 after 1 s. At 2.5 s it has been
    // returning for half a second at 30 degrees per second, which gives the 45 below.
    EXPECT_NEAR(coin.transform().localEulerAngles().y, 30, 1.0);
    EXPECT_NEAR(orb.transform().localScale().x, 1, 0.02);
    tw.Advance(1.5);
    EXPECT_NEAR(coin.transform().localEulerAngles().y, 45, 1.0) << "back down from 60";
    // Ten more seconds of requests in every frame, enough for leftovers to show up in the count.
    tw.Advance(10);
    // One running tween per object, plus at most this frame's request each, about to be dropped.
    EXPECT_LE(world().tweens().Count(), 4u);
}

// Plain rotation adds the speed in degrees once per frame, whatever the frame's length. The
// pendulum swings by its distance to both sides of the angle it started from.
TEST_F(AnimTest, RotateObjectTurnsPerFrameOrSwingsSymmetrically) {
    struct Case {
        RotateObject::Typee type;
        RotateObject::RotationAxis axis;
        float speed;
        Vector3 start;
        Vector3 after60;  // local Euler angles after 60 frames
    };
    using T = RotateObject::Typee;
    using A = RotateObject::RotationAxis;
    // 60 frames at 1.5 add 90 degrees to the starting 10. At -0.5 they give -30, which reads back
    // as 330 because Euler angles are reported from 0 up to 360. The other axes must keep their
    // start values.
    const Case turns[] = {
        {T::Rotation, A::Z, 0, {0, 10, 0}, {0, 10, 0}},
        {T::Rotation, A::Y, 1.5f, {0, 10, 0}, {0, 100, 0}},
        {T::Rotation, A::X, -0.5f, {0, 0, 0}, {330, 0, 0}},
    };
    for (const Case& c : turns) {
        GameObject& go = tw.Spawn("Turner");
        go.transform().SetLocalEulerAngles(c.start);
        go.SetActive(false);
        auto& r = go.AddComponent<RotateObject>();
        r.r_type = c.type;
        r.axis = c.axis;
        r.speed = c.speed;
        go.SetActive(true);
        tw.Step(60);
        ExpectNear(go.transform().localEulerAngles(), c.after60, 1e-2f, "per frame");
        world().DestroyImmediate(&go);
    }

    GameObject& bell = tw.Spawn("Bell");
    bell.transform().SetLocalEulerAngles({0, 0, 30});
    bell.SetActive(false);
    auto& swing = bell.AddComponent<RotateObject>();
    // With a start angle of 30 and a distance of 10 the swing runs between 20 and 40, and it
    // begins at the lower end.
    swing.r_type = T::Pendulum;
    swing.pendulum_dist = 10;
    swing.pendumum_time = 1;
    bell.SetActive(true);
    tw.Step();
    EXPECT_NEAR(bell.transform().localEulerAngles().z, 20, 0.1);
    // The limits start beyond any possible angle, so the first sample replaces both. The 240
    // frames are meant to catch both ends of the swing.
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 240; ++i) {
        tw.Step();
        float z = bell.transform().localEulerAngles().z;
        low = std::min(low, z);
        high = std::max(high, z);
    }
    EXPECT_NEAR(low, 20, 0.05);
    EXPECT_NEAR(high, 40, 0.05);
    EXPECT_NEAR((low + high) / 2, 30, 0.05) << "symmetric about the start angle";
}

// Gives every pixel its own mix of red and green, so the colour read back tells exactly which
// column and row was sampled.
TEST_F(AnimTest, ColorPickerReadsThePixelUnderThePointerWhileHeld) {
    // 4 x 4, rows stored top first: row r (from the top), column c has red 10 * c, green 10 * r.
    auto tex = std::make_shared<Texture>();
    tex->width = tex->height = 4;
    // 4 x 4 pixels of 4 bytes each.
    tex->pixels.resize(64);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            std::uint8_t* p = &tex->pixels[std::size_t(r * 4 + c) * 4];
            p[0] = std::uint8_t(10 * c), p[1] = std::uint8_t(10 * r), p[2] = 0, p[3] = 255;
        }
    TextureLibrary::Add("picker", tex);
    auto built = Build(R"([{"name": "Picker", "components": [
        {"type": "ColorPicker", "showPicker": true, "colorPicker": "texture:picker"}]}])");
    ASSERT_EQ(built.size(), 1u);
    auto* picker = built[0]->GetComponent<ColorPicker>();
    EXPECT_EQ(picker->textureWidth, 4);
    ASSERT_NE(picker->saturationTexture, nullptr);
    EXPECT_EQ(picker->saturationTexture->width, 20);
    // The ramp: bottom row black, row j from the bottom grey j / height.
    EXPECT_EQ(picker->saturationTexture->PixelAt(0, 3), 0x000000ffu);
    // The ramp is 4 rows high, so its top row is j = 3: 3 / 4 of 255 is 191, or bf in hex.
    EXPECT_EQ(picker->saturationTexture->PixelAt(5, 0), 0xbfbfbfffu);

    tw.Step();
    world().RunOnGUI();
    EXPECT_EQ(picker->positionLeft, 1276);
    EXPECT_EQ(picker->positionTop, 716);
    ASSERT_EQ(GUI::Draws().size(), 1u);
    EXPECT_FALSE(picker->clickDown);

    struct Case {
        Vector2 pointer;  // screen pixels, top-left origin
        int column, rowFromTop;
    };
    // Inside the button the computed row is negative; the texture repeats, so it is the row under
    // the pointer.
    for (const Case c : {Case{{1277, 717}, 1, 0}, Case{{1279, 719}, 3, 2}, Case{{1276, 718}, 0, 1}}) {
        // The queued press takes effect in the next step, and the picker reads it during the GUI
        // pass, so both must run before the checks.
        Input::QueuePointerDown(c.pointer);
        tw.Step();
        world().RunOnGUI();
        EXPECT_TRUE(picker->clickDown);
        // Pointer (1279, 719) reads column 3 and row 2, which gives red 30 and green 20 out of
        // 255.
        EXPECT_NEAR(picker->setColor.r, 10 * c.column / 255.0f, 1e-4) << c.pointer.x;
        EXPECT_NEAR(picker->setColor.g, 10 * c.rowFromTop / 255.0f, 1e-4) << c.pointer.y;
        EXPECT_EQ(picker->lastSetColor.g, picker->setColor.g);
        // Released and stepped, so the next case begins with a fresh press.
        Input::QueuePointerUp(c.pointer);
        tw.Step();
    }
    // Held outside the button: nothing is read.
    picker->setColor = {};
    Input::QueuePointerDown({100, 100});
    tw.Step();
    world().RunOnGUI();
    // A default colour has red 1, while the texture's red goes no higher than 30 / 255. A value of
    // 1 therefore shows that no pixel was read.
    EXPECT_EQ(picker->setColor.r, 1);
    TextureLibrary::Clear();
}

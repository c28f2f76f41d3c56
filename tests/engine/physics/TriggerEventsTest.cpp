/*
 * Exercises the contact events that a PhysicsWorld reports for trigger colliders: an Enter when a
 * pair starts to touch and an Exit when it stops. The tests build their own small worlds, place
 * zones and floating bodies in them, and drive them with Step. Events then wait in a queue, where
 * PendingEvents looks at them without removing them and TakeEvents drains them. Movement,
 * disabling, removal, teleporting and a change of trigger state are each tried as the cause of an
 * event. EventTally keeps the running counts where a test drains the queue more than once and
 * needs totals.
 */
#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "engine/physics/PhysicsWorld.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr int kZoneLayer = 10;

// The position goes into the collider's own pose. For a collider on a body that is an offset from
// the body; without a body it is the place in the world. The size holds full edge lengths, so a
// size of 2 reaches 1 to either side of the centre.
ColliderDesc Box(Vector3 size, Vector3 at = {}, int layer = 0, bool trigger = false) {
    ColliderDesc d;
    d.type = ShapeType::Box;
    d.size = size;
    d.pose.position = at;
    d.layer = layer;
    d.isTrigger = trigger;
    return d;
}

ColliderDesc Sphere(float r, Vector3 at = {}, int layer = 0, bool trigger = false) {
    ColliderDesc d;
    d.type = ShapeType::Sphere;
    d.radius = r;
    d.pose.position = at;
    d.layer = layer;
    d.isTrigger = trigger;
    return d;
}

// Without gravity the body stays where it was put unless a test gives it a velocity or teleports
// it. Sleeping is off so that tests with a motionless body do not depend on how sleeping bodies
// are handled.
BodyId FloatingBody(PhysicsWorld& w, Vector3 at) {
    BodyDesc b;
    b.pose.position = at;
    b.useGravity = false;
    b.canSleep = false;
    return w.AddBody(b);
}

// Counts enters and exits per collider pair, and checks that they alternate.
struct EventTally {
    // The key is the slot index of a, then of b, in the order the event gives them, so the Enter
    // and the Exit of a pair must name it the same way round to be counted together. The value
    // holds enters first, then exits.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::pair<int, int>> perPair;
    int enters = 0, exits = 0;
    bool alternates = true;
    void Take(PhysicsWorld& w) {
        for (const TriggerEvent& e : w.TakeEvents()) {
            // A pair seen for the first time starts at 0 and 0, because the map value-initializes
            // a new entry.
            auto& [in, out] = perPair[{e.a.index, e.b.index}];
            if (e.kind == TriggerEvent::Kind::Enter) {
                // An Enter is valid while the counts are equal and an Exit while enters lead by
                // one. Two Enters in a row find 1 and 0 at the second, which clears the flag, and
                // nothing sets it again.
                if (in != out) alternates = false;
                ++in;
                ++enters;
            } else {
                if (in != out + 1) alternates = false;
                ++out;
                ++exits;
            }
        }
    }
};

}  // namespace

// The body starts at x = -6 and moves 10 * 0.02 = 0.2 per step, so 75 steps carry it 15 units to
// about x = 9. The zone reaches from -1 to 1 and the children are 0.25 in half width, so they
// overlap it while the body is within about 1.25 of the origin.
TEST(TriggerEvents, OneEnterAndExitPerChildWhoseLayerMeetsTheZone) {
    struct Case {
        const char* what;
        int meetingChildren;  // children on layers 1..n meet the zone; the rest do not
    };
    const Case cases[] = {{"one child meets", 1}, {"two children meet", 2}, {"all three meet", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld w({0, 0, 0});
        // Both outcomes are written for layers 1 to 3, so the case does not lean on the default
        // layer matrix. With two meeting children, layers 1 and 2 are switched on and layer 3 off.
        for (int layer = 1; layer <= 3; ++layer)
            w.SetLayersMeet(layer, kZoneLayer, layer <= c.meetingChildren);
        ColliderId zone = w.AddCollider(Box({2, 4, 6}, {0, 0, 0}, kZoneLayer, true));
        BodyId body = FloatingBody(w, {-6, 0, 0});
        ColliderId kids[3];
        // The children sit at z = -1, 0 and 1, well within the zone's reach of 3 along z, so their
        // layers alone decide which of them report.
        for (int i = 0; i < 3; ++i)
            kids[i] = w.AddCollider(Box({0.5f, 0.5f, 0.5f}, {0, 0, float(i - 1)}, i + 1), body);
        w.SetVelocity(body, {10, 0, 0});

        EventTally tally;
        bool sawInside = false;
        for (int s = 0; s < 75; ++s) {
            w.Step(kStep);
            // This has to come before the tally takes the events, since that empties the queue.
            for (const TriggerEvent& e : w.PendingEvents()) {
                EXPECT_EQ(e.a, zone);  // the zone was created first, so it has the lower slot
                EXPECT_EQ(e.bodyB, body);
                EXPECT_TRUE(e.bodyA.IsNull());
            }
            tally.Take(w);
            Vector3 p = w.BodyPose(body).position;
            // The window is 1 wide and the stride 0.2, so the body cannot jump over it. Here all
            // three children are well inside the zone, and the touching state can be compared
            // child by child.
            if (std::abs(p.x) < 0.5f) {
                sawInside = true;
                for (int i = 0; i < 3; ++i) EXPECT_EQ(w.AreTouching(zone, kids[i]), i < c.meetingChildren);
            }
        }
        EXPECT_TRUE(sawInside);
        // The body must come out on the far side, which shows that the zone does not block it.
        EXPECT_GT(w.BodyPose(body).position.x, 5.0f);
        EXPECT_EQ(tally.enters, c.meetingChildren);
        EXPECT_EQ(tally.exits, c.meetingChildren);
        EXPECT_TRUE(tally.alternates);
        for (int i = 0; i < 3; ++i) {
            // Uses find rather than the index operator, which would insert the very pair whose
            // absence is being checked.
            auto it = tally.perPair.find({zone.index, kids[i].index});
            EXPECT_EQ(it != tally.perPair.end(), i < c.meetingChildren) << "child " << i;
        }
        EXPECT_EQ(w.TouchingPairCount(), 0u);
    }
}

// The box, sphere and capsule each give one Enter on the first contact and then nothing for the
// rest of the 50 steps. An engine that looked for crossed surfaces alone would miss them, as the
// zone's faces are 10 units from the centre.
TEST(TriggerEvents, ShapesFullyInsideTheZoneStayInsideWithoutRepeats) {
    // A zone much larger than the bodies: deep containment must read as touching, step after step.
    PhysicsWorld w({0, 0, 0});
    ColliderId zone = w.AddCollider(Box({20, 20, 20}, {}, 0, true));
    BodyId body = FloatingBody(w, {0, 0, 0});
    w.AddCollider(Box({1, 1, 1}), body);
    w.AddCollider(Sphere(0.5f, {0, 2, 0}), body);
    ColliderDesc cap;
    cap.type = ShapeType::Capsule;
    cap.radius = 0.3f;
    cap.height = 1.8f;
    cap.pose.position = {0, -2, 0};
    w.AddCollider(cap, body);
    EventTally tally;
    for (int s = 0; s < 50; ++s) {
        w.Step(kStep);
        tally.Take(w);
    }
    EXPECT_EQ(tally.enters, 3);
    EXPECT_EQ(tally.exits, 0);
    for (ColliderId c : w.BodyColliders(body)) EXPECT_TRUE(w.AreTouching(zone, c));
}

TEST(TriggerEvents, DisablingEndsContactsAtOnceAndEnablingReenters) {
    struct Case {
        const char* what;
        bool disableZone;  // otherwise the body's collider is switched
    };
    for (const Case& c : {Case{"zone switched", true}, Case{"body collider switched", false}}) {
        SCOPED_TRACE(c.what);
        PhysicsWorld w({0, 0, 0});
        ColliderId zone = w.AddCollider(Box({4, 4, 4}, {}, 0, true));
        BodyId body = FloatingBody(w, {0, 0, 0});
        ColliderId part = w.AddCollider(Sphere(0.5f), body);
        ColliderId switched = c.disableZone ? zone : part;
        w.Step(kStep);
        EventTally tally;
        tally.Take(w);
        ASSERT_EQ(tally.enters, 1);

        // The same collider is switched off here and on again below, and the pair is expected to
        // behave alike whichever side of it is switched.
        w.SetColliderEnabled(switched, false);
        ASSERT_EQ(w.PendingEvents().size(), 1u);  // queued at once, before any step
        EXPECT_EQ(w.PendingEvents()[0].kind, TriggerEvent::Kind::Exit);
        tally.Take(w);
        // Stepping while disabled must add neither a second Exit nor a new Enter, although the
        // shapes still overlap.
        for (int s = 0; s < 5; ++s) w.Step(kStep);
        tally.Take(w);
        EXPECT_EQ(tally.exits, 1);
        EXPECT_EQ(tally.enters, 1);

        w.SetColliderEnabled(switched, true);
        // Unlike disabling, enabling queues nothing by itself; the new Enter comes from the next
        // step.
        EXPECT_TRUE(w.PendingEvents().empty());
        w.Step(kStep);
        tally.Take(w);
        EXPECT_EQ(tally.enters, 2);
        EXPECT_TRUE(tally.alternates);
    }
}

TEST(TriggerEvents, RemovingAColliderOrItsBodyEndsItsContacts) {
    for (bool removeBody : {false, true}) {
        SCOPED_TRACE(removeBody ? "body removed" : "collider removed");
        PhysicsWorld w({0, 0, 0});
        ColliderId zone = w.AddCollider(Box({4, 4, 4}, {}, 0, true));
        // This zone spans y from -1 to 3, so the sphere at the origin lies in both zones and one
        // removal has to end two contacts.
        ColliderId zone2 = w.AddCollider(Box({4, 4, 4}, {0, 1, 0}, 0, true));
        BodyId body = FloatingBody(w, {0, 0, 0});
        ColliderId part = w.AddCollider(Sphere(0.5f), body);
        w.Step(kStep);
        EXPECT_EQ(w.TakeEvents().size(), 2u);
        if (removeBody)
            w.RemoveBody(body);
        else
            w.RemoveCollider(part);
        // Taken before any further step, so the removal itself must have queued the exits. They
        // are expected in the order in which the zones were created.
        auto exits = w.TakeEvents();
        ASSERT_EQ(exits.size(), 2u);
        EXPECT_EQ(exits[0].a, zone);
        EXPECT_EQ(exits[1].a, zone2);
        for (const auto& e : exits) {
            EXPECT_EQ(e.kind, TriggerEvent::Kind::Exit);
            EXPECT_EQ(e.b, part);  // the id of the removed collider, now stale
            EXPECT_EQ(e.bodyB, body);
        }
        EXPECT_FALSE(w.IsValid(part));
        // The contacts are already closed, so another step must not report their end again.
        w.Step(kStep);
        EXPECT_TRUE(w.TakeEvents().empty());
        EXPECT_EQ(w.TouchingPairCount(), 0u);
    }
}

TEST(TriggerEvents, TeleportShowsOnTheNextStep) {
    PhysicsWorld w({0, 0, 0});
    w.AddCollider(Box({2, 2, 2}, {}, 0, true));
    BodyId body = FloatingBody(w, {50, 0, 0});
    w.AddCollider(Sphere(0.5f), body);
    w.Step(kStep);
    EXPECT_TRUE(w.TakeEvents().empty());

    w.Teleport(body, {{0, 0, 0}, {}});
    // Moving the body queues nothing; overlaps are compared in the step that follows.
    EXPECT_TRUE(w.PendingEvents().empty());
    w.Step(kStep);
    auto in = w.TakeEvents();
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0].kind, TriggerEvent::Kind::Enter);

    w.Teleport(body, {{-50, 0, 0}, {}});
    w.Step(kStep);
    auto out = w.TakeEvents();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, TriggerEvent::Kind::Exit);
}

TEST(TriggerEvents, WhichPairsAreReported) {
    // A trigger on a body meets world geometry; world against world and a body against itself never
    // report; a solid zone reports nothing.
    struct Case {
        const char* what;
        bool zoneTrigger, bodyPartTrigger, zoneOnSameBody, bodyless;
        int expected;
    };
    const Case cases[] = {
        {"trigger zone, solid part", true, false, false, false, 1},
        {"solid zone, trigger part", false, true, false, false, 1},
        {"both triggers", true, true, false, false, 1},
        {"both solid", false, false, false, false, 0},
        {"zone on the same body", true, false, true, false, 0},
        {"no body at all", true, false, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsWorld w({0, 0, 0});
        BodyId body = FloatingBody(w, {0, 0, 0});
        w.AddCollider(Sphere(0.5f, {}, 0, c.bodyPartTrigger), c.bodyless ? BodyId{} : body);
        w.AddCollider(Box({3, 3, 3}, {}, 0, c.zoneTrigger), c.zoneOnSameBody ? body : BodyId{});
        // Three steps rather than one, so that a pair reported again on each step would exceed the
        // expected count of 1.
        for (int s = 0; s < 3; ++s) w.Step(kStep);
        EXPECT_EQ(int(w.TakeEvents().size()), c.expected);
    }
}

TEST(TriggerEvents, TriggerTurnedSolidEndsItsContacts) {
    PhysicsWorld w({0, 0, 0});
    ColliderId zone = w.AddCollider(Box({4, 4, 4}, {}, 0, true));
    BodyId body = FloatingBody(w, {0, 0, 0});
    w.AddCollider(Sphere(0.5f), body);
    w.Step(kStep);
    EXPECT_EQ(w.TakeEvents().size(), 1u);
    w.SetColliderTrigger(zone, false);
    auto out = w.TakeEvents();
    w.Step(kStep);
    auto later = w.TakeEvents();
    // The two drains are joined because the Exit may come at the switch or in the next step. What
    // counts is that there is exactly one.
    out.insert(out.end(), later.begin(), later.end());
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, TriggerEvent::Kind::Exit);
}

TEST(TriggerEvents, UserDataTravelsWithEvents) {
    PhysicsWorld w({0, 0, 0});
    ColliderDesc zone = Box({4, 4, 4}, {}, 0, true);
    zone.userData = 11;
    w.AddCollider(zone);
    BodyId body = FloatingBody(w, {0, 0, 0});
    ColliderDesc part = Sphere(0.5f);
    part.userData = 22;
    ColliderId p = w.AddCollider(part, body);
    w.Step(kStep);
    w.RemoveCollider(p);
    // Holds the Enter from the step and the Exit from the removal. The second must still carry 22
    // although its collider is gone by the time it is read.
    auto events = w.TakeEvents();
    ASSERT_EQ(events.size(), 2u);
    for (const auto& e : events) {
        EXPECT_EQ(e.userA, 11u);
        EXPECT_EQ(e.userB, 22u);
    }
}

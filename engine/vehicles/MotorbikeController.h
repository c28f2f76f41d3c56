#pragma once
// The riding motorbike: an arcade bike on one PhysicsWorld body. Two suspension rays (one per wheel)
// carry the body; drive, brake, grip and steering act as accelerations while a wheel is on the
// ground; an upright assist leans the bike into turns. Past a tilt angle or a hard impact the bike
// crashes: the assist lets go, the bike falls and the rider is thrown as a body of its own. Once the
// crash has settled, a raised revive flag rights the bike, puts the rider back and clears the flag.
//
// The bike's frame: origin at the centre of mass, +Z forward, +Y up. Stable at a 0.02 s step.
#include <cstdint>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct MotorbikeInput {
    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1; brakes while rolling forward, reverses slowly once stopped
    float steer = 0;     // -1 left .. 1 right
    float lean = 0;      // -1 back .. 1 forward; pitches the bike while it flies
};

struct MotorbikeSettings {
    // Wheel hubs at rest, in the bike's frame.
    Vector3 frontWheel{0, -0.35f, 0.75f};
    Vector3 backWheel{0, -0.35f, -0.75f};
    float wheelRadius = 0.33f;
    float suspensionTravel = 0.25f;    // m, hub above its rest point at full compression
    float springStiffness = 22000.0f;  // N/m per wheel
    float springDamping = 1600.0f;     // N·s/m per wheel
    std::uint32_t groundMask = kAllLayers;

    float engineAcceleration = 9.0f;   // m/s² at full throttle from standstill
    float maxSpeed = 30.0f;            // m/s
    float brakeDeceleration = 14.0f;   // m/s²
    float reverseAcceleration = 4.0f;  // m/s²
    float maxReverseSpeed = 6.0f;      // m/s
    float rollingDeceleration = 1.0f;  // m/s², with no pedal held
    float grip = 12.0f;                // 1/s, how fast sideways sliding is taken out
    float turnRate = 90.0f;            // deg/s of heading at full steer
    float fullTurnSpeed = 6.0f;        // m/s; slower bikes turn proportionally less

    float maxLeanAngle = 30.0f;         // deg, into a full-speed full-steer turn
    float uprightStiffness = 60.0f;     // 1/s², roll assist
    float uprightDamping = 12.0f;       // 1/s
    float airPitchAcceleration = 5.0f;  // rad/s² at full lean

    float crashTiltAngle = 70.0f;    // deg from upright
    float crashImpactSpeed = 12.0f;  // m/s of velocity change in one step, gravity aside

    // The crash has settled once settleTime has passed and the rider has slowed below settleSpeed,
    // or maxSettleTime has passed whatever the rider does.
    float settleTime = 1.5f;
    float settleSpeed = 1.0f;
    float maxSettleTime = 4.0f;

    float riderMass = 70.0f;
    float riderRadius = 0.25f;
    float riderHeight = 1.7f;
    Vector3 riderSeat{0, 1.3f, -0.2f};  // rider's centre in the bike's frame, clear of the chassis
    Vector3 riderThrow{0, 3.0f, 2.0f};  // m/s added in the bike's frame when thrown
    int riderLayer = 0;

    float reviveLift = 0.6f;     // m the bike is raised before it is set upright
    float reviveUpSpeed = 2.0f;  // m/s upward push
};

// The colliders a bike body is made of, as CreateMotorbikeBody builds it.
struct MotorbikeParts {
    BodyId body;
    ColliderId chassis;     // meets the zones
    ColliderId frontWheel;  // "FrontWheel": meets the jump gates
    ColliderId backWheel;   // "BackWheel"
};

struct MotorbikeLayers {
    int chassis = 0;
    int wheels = 0;  // keep this layer off the ground's: the suspension rays carry the bike
};

// A 180 kg bike body with a chassis box and two wheel spheres at the settings' hubs.
MotorbikeParts CreateMotorbikeBody(PhysicsWorld& world, const Pose& pose,
                                   const MotorbikeSettings& settings = {}, MotorbikeLayers layers = {},
                                   float mass = 180.0f);

class MotorbikeController {
public:
    MotorbikeController(PhysicsWorld& world, BodyId body, const MotorbikeSettings& settings = {});
    ~MotorbikeController();
    MotorbikeController(const MotorbikeController&) = delete;
    MotorbikeController& operator=(const MotorbikeController&) = delete;

    // The flag the revive control raises; the bike clears it when it revives. May stay null.
    void SetReviveFlag(bool* flag) { reviveFlag_ = flag; }

    // Once per fixed step, before PhysicsWorld::Step.
    void FixedStep(float dt, const MotorbikeInput& input);

    void Crash();   // throws the rider off now; no-op when already crashed
    void Revive();  // rights the bike and puts the rider back now; no-op unless crashed

    bool IsCrashed() const { return crashed_; }
    bool IsCrashSettled() const;
    bool IsGrounded() const { return frontGrounded_ || backGrounded_; }
    bool IsWheelGrounded(bool front) const { return front ? frontGrounded_ : backGrounded_; }
    float ForwardSpeed() const;  // m/s along the bike's forward, negative when reversing
    float TiltAngle() const;     // deg between the bike's up and the world's
    BodyId Body() const { return body_; }
    BodyId RiderBody() const { return rider_; }  // null while riding
    Pose RiderPose() const;                      // on the seat while riding
    const MotorbikeSettings& Settings() const { return settings_; }

private:
    bool Suspension(Vector3 hubLocal, Vector3& groundNormal);
    void ThrowRider();

    PhysicsWorld& world_;
    BodyId body_;
    MotorbikeSettings settings_;
    bool* reviveFlag_ = nullptr;
    bool crashed_ = false;
    float crashTime_ = 0;
    bool frontGrounded_ = false, backGrounded_ = false;
    Vector3 lastVelocity_;
    bool hasLastVelocity_ = false;
    BodyId rider_;
};

}  // namespace engine

/*
 * Simulates the bike by adding forces and accelerations to one body before each physics step.
 * FixedStep first looks for a crash, then runs the suspension, whose contacts and summed normal
 * decide whether drive, grip and steering or only air pitch apply; the roll assist comes last and
 * works in both cases. A crash replaces all but the suspension with a timer that waits for the
 * revive flag. Crash creates the rider's body and Revive removes it, so rider_ is null exactly
 * while riding.
 */
#include "engine/vehicles/MotorbikeController.h"

#include <cmath>

#include "engine/Log.h"

namespace engine {

namespace {

// The heading of v along the ground, at unit length; callers check the squared length because a
// vertical v leaves nothing to normalize.
Vector3 Flat(Vector3 v) {
    return Vector3{v.x, 0, v.z}.Normalized();
}

// Zero counts as forward, so the result is never 0.
float Sign(float v) {
    return v < 0 ? -1.0f : 1.0f;
}

}  // namespace

MotorbikeParts CreateMotorbikeBody(PhysicsWorld& world, const Pose& pose, const MotorbikeSettings& settings,
                                   MotorbikeLayers layers, float mass) {
    MotorbikeParts parts;
    BodyDesc d;
    d.pose = pose;
    d.mass = mass;
    d.canSleep = false;
    d.angularDamping = 0.1f;
    parts.body = world.AddBody(d);
    ColliderDesc chassis;
    chassis.type = ShapeType::Box;
    // The same box that Motorbike::Complete gives a bare object; keep the two in step.
    chassis.size = {0.5f, 0.6f, 1.8f};
    chassis.center = {0, 0.05f, 0};
    chassis.layer = layers.chassis;
    parts.chassis = world.AddCollider(chassis, parts.body);
    ColliderDesc wheel;
    wheel.type = ShapeType::Sphere;
    wheel.radius = settings.wheelRadius;
    wheel.layer = layers.wheels;
    wheel.pose.position = settings.frontWheel;
    parts.frontWheel = world.AddCollider(wheel, parts.body);
    // The description is reused, so the wheels differ only in their hub position.
    wheel.pose.position = settings.backWheel;
    parts.backWheel = world.AddCollider(wheel, parts.body);
    return parts;
}

MotorbikeController::MotorbikeController(PhysicsWorld& world, BodyId body, const MotorbikeSettings& settings)
    : world_(world), body_(body), settings_(settings) {}

MotorbikeController::~MotorbikeController() {
    // The controller owns only the rider it has thrown; the bike's body belongs to whoever created
    // it. The world must still exist here.
    world_.RemoveBody(rider_);
}

bool MotorbikeController::Suspension(Vector3 hubLocal, Vector3& groundNormal) {
    const MotorbikeSettings& s = settings_;
    Pose pose = world_.BodyPose(body_);
    Vector3 up = pose.rotation * Vector3::Up();
    // The ray starts one full travel above the resting hub, so it still begins above the ground
    // when the spring is fully compressed.
    Vector3 anchor = pose.TransformPoint(hubLocal + Vector3::Up() * s.suspensionTravel);
    // The ray reaches a little past the rest point so that a bike on a crest keeps its wheel down.
    float reach = s.suspensionTravel + s.wheelRadius + 0.1f;
    auto hit = world_.Raycast(anchor, -up, reach, s.groundMask, body_);
    if (!hit) return false;
    // Zero with the wheel at its rest point, positive when pushed up. With the defaults a hit at
    // 0.50 m gives 0.25 - (0.50 - 0.33) = 0.08 m, a spring force of 1760 N before damping.
    float compression = s.suspensionTravel - (hit->distance - s.wheelRadius);
    float upSpeed = Dot(world_.PointVelocity(body_, anchor), up);
    float force = s.springStiffness * std::max(compression, 0.0f) - s.springDamping * upSpeed;
    // The ground can only push: a negative sum, as when the bike rebounds quickly, is dropped so
    // that the wheel is not pulled down.
    if (force > 0) world_.AddForceAtPosition(body_, up * force, anchor);
    groundNormal = groundNormal + hit->normal;
    // Allows 5 cm of droop below rest before the wheel counts as airborne, so small bumps do not
    // cut drive and steering.
    return compression > -0.05f;
}

void MotorbikeController::FixedStep(float dt, const MotorbikeInput& in) {
    if (!world_.IsValid(body_) || !(dt > 0)) return;
    const MotorbikeSettings& s = settings_;
    Vector3 v = world_.Velocity(body_);

    if (!crashed_) {
        // An impact is a change of velocity that gravity does not explain.
        if (hasLastVelocity_ && !world_.IsKinematic(body_)) {
            Vector3 gravityStep{0, -9.81f * dt, 0};
            // With the default limit of 12, dropping from 20 to 5 m/s within one step crashes the
            // bike, while braking at 14 m/s² changes only 0.28 m/s in a 0.02 s step.
            if ((v - lastVelocity_ - gravityStep).Length() > s.crashImpactSpeed) Crash();
        }
        if (!crashed_ && TiltAngle() > s.crashTiltAngle) Crash();
    }
    // Recorded on crashed and kinematic steps too, so the next comparison spans a single step.
    lastVelocity_ = v;
    hasLastVelocity_ = true;

    Vector3 normal;
    // Runs for a crashed bike as well, so its wheels still rest on their springs. Both calls add
    // to the same normal.
    frontGrounded_ = Suspension(s.frontWheel, normal);
    backGrounded_ = Suspension(s.backWheel, normal);

    if (crashed_) {
        crashTime_ += dt;
        // A flag raised too early is left standing and takes effect on the first step after the
        // crash has settled.
        if (reviveFlag_ && *reviveFlag_ && IsCrashSettled()) {
            Revive();
            *reviveFlag_ = false;
        }
        return;
    }

    Pose pose = world_.BodyPose(body_);
    Vector3 up = pose.rotation * Vector3::Up();
    Vector3 forward = pose.rotation * Vector3::Forward();
    Vector3 w = world_.AngularVelocity(body_);
    float throttle = Clamp01(in.throttle), brake = Clamp01(in.brake);
    float steer = std::clamp(in.steer, -1.0f, 1.0f), lean = std::clamp(in.lean, -1.0f, 1.0f);
    float along = Dot(v, forward);
    float turnFactor = Clamp01(std::fabs(along) / s.fullTurnSpeed);

    if (IsGrounded()) {
        // The sum of one or two hit normals becomes their average direction. A grounded wheel has
        // had a hit, so there is something to normalize.
        normal = normal.Normalized();
        Vector3 fwd = (forward - normal * Dot(forward, normal)).Normalized();
        Vector3 right = Cross(normal, fwd).Normalized();
        // Measured again along the slope, since the bike's own forward may point into or out of
        // the ground.
        along = Dot(v, fwd);
        float accel = 0;
        // Drive fades in a straight line to nothing at top speed: 9 m/s² at rest, 4.5 at 15 of 30
        // m/s. Above top speed the clamp keeps it from turning into a brake.
        if (throttle > 0) accel += throttle * s.engineAcceleration * Clamp01(1.0f - along / s.maxSpeed);
        if (brake > 0) {
            // Above 0.5 m/s the pedal brakes; below that it pushes backwards until the reverse
            // limit is reached.
            if (along > 0.5f)
                accel -= brake * s.brakeDeceleration;
            else if (along > -s.maxReverseSpeed)
                accel -= brake * s.reverseAcceleration;
        }
        // Capped at what stops the bike within this step, so coasting ends at rest and does not
        // swing around zero: at 0.01 m/s and a 0.02 s step it uses 0.5 m/s², not 1.
        if (throttle == 0 && brake == 0)
            accel = -Sign(along) * std::min(s.rollingDeceleration, std::fabs(along) / dt);
        world_.AddForce(body_, fwd * accel, ForceMode::Acceleration);
        // Takes out a share of the sideways speed, 12 * 0.02 = 0.24 per step with the defaults;
        // the clamp stops a long step from reversing the slide.
        world_.AddForce(body_, right * (-Dot(v, right) * Clamp01(s.grip * dt)), ForceMode::VelocityChange);

        // Heading follows the steering, mirrored when reversing.
        float wantedYaw = steer * s.turnRate * kDeg2Rad * turnFactor * Sign(along);
        float yaw = Dot(w, normal);
        // Closes a fifth of the gap to the wanted turning rate in a 0.02 s step.
        world_.AddTorque(body_, normal * ((wantedYaw - yaw) * Clamp01(10.0f * dt)),
                         ForceMode::VelocityChange);
    } else {
        Vector3 right = pose.rotation * Vector3::Right();
        world_.AddTorque(body_, right * (lean * s.airPitchAcceleration), ForceMode::Acceleration);
    }

    // Roll assist: hold the bike at its lean into the turn (right side down when steering right).
    Vector3 flatFwd = Flat(forward);
    if (flatFwd.SqrLength() > 0) {
        float leanAngle = steer * s.maxLeanAngle * turnFactor;
        Vector3 wantedUp = Quaternion::AngleAxis(-leanAngle, flatFwd) * Vector3::Up();
        // The sine of the roll still missing, signed about the heading, so the spring turns the
        // bike the short way. It is zero when up and wantedUp agree.
        float rollError = Dot(Cross(up, wantedUp), flatFwd);
        float rollRate = Dot(w, flatFwd);
        world_.AddTorque(body_, flatFwd * (s.uprightStiffness * rollError - s.uprightDamping * rollRate),
                         ForceMode::Acceleration);
    }
}

void MotorbikeController::Crash() {
    if (crashed_ || !world_.IsValid(body_)) return;
    // Set before anything else, so a further call cannot throw a second rider and lose the first
    // one's id.
    crashed_ = true;
    crashTime_ = 0;
    ThrowRider();
    // Without its rider nothing holds a bike up: start it falling to the side it already leans to
    // (the right when it stands straight), so that a crash into a wall does not leave it standing.
    Pose pose = world_.BodyPose(body_);
    Vector3 forward = Flat(pose.rotation * Vector3::Forward());
    if (forward.SqrLength() > 0) {
        float side = Dot(pose.rotation * Vector3::Up(), Cross(Vector3::Up(), forward)) < 0 ? 1.0f : -1.0f;
        world_.AddTorque(body_, forward * (side * 1.5f), ForceMode::VelocityChange);
    }
}

void MotorbikeController::ThrowRider() {
    const MotorbikeSettings& s = settings_;
    Pose pose = world_.BodyPose(body_);
    BodyDesc d;
    d.pose = {pose.TransformPoint(s.riderSeat), pose.rotation};
    d.mass = s.riderMass;
    d.angularDamping = 0.3f;
    d.linearDamping = 0.05f;
    rider_ = world_.AddBody(d);
    ColliderDesc c;
    c.type = ShapeType::Capsule;
    c.radius = s.riderRadius;
    c.height = s.riderHeight;
    c.layer = s.riderLayer;
    world_.AddCollider(c, rider_);
    // The rider keeps the bike's speed and gets the throw on top: from a level bike at 20 m/s it
    // leaves at 22 m/s forward and 3 m/s up with the defaults.
    world_.SetVelocity(rider_, world_.Velocity(body_) + pose.rotation * s.riderThrow);
}

bool MotorbikeController::IsCrashSettled() const {
    if (!crashed_) return false;
    const MotorbikeSettings& s = settings_;
    if (crashTime_ >= s.maxSettleTime) return true;
    // With the defaults a rider slowed to 0.8 m/s counts as settled from 1.5 s on, while one still
    // sliding at 2 m/s is waited for until the 4 s limit above.
    return crashTime_ >= s.settleTime && world_.Velocity(rider_).Length() < s.settleSpeed;
}

void MotorbikeController::Revive() {
    if (!crashed_ || !world_.IsValid(body_)) return;
    Log::Info() << "crashed//////";
    world_.RemoveBody(rider_);
    rider_ = {};
    Pose pose = world_.BodyPose(body_);
    // Keep the heading: the forward direction on the ground, or, for a bike standing on its nose or
    // tail, the direction its wheels point along the ground.
    Vector3 heading = Flat(pose.rotation * Vector3::Forward());
    // The squared limit of 0.01 also turns down a direction too short to trust, and the fixed
    // heading below guarantees LookRotation a usable one.
    if (heading.SqrLength() < 0.01f) heading = Flat(pose.rotation * (Vector3::Up() * -1.0f));
    if (heading.SqrLength() < 0.01f) heading = Vector3::Forward();
    world_.Teleport(
        body_, {pose.position + Vector3::Up() * settings_.reviveLift, Quaternion::LookRotation(heading)});
    // The spin of the fall has to go, or the righted bike would start tumbling again.
    world_.SetAngularVelocity(body_, {});
    world_.SetVelocity(body_, Vector3::Up() * settings_.reviveUpSpeed);
    crashed_ = false;
    crashTime_ = 0;
    // Without this the next step would compare the new velocity with one from before the revive
    // and could take the difference for an impact.
    hasLastVelocity_ = false;
}

float MotorbikeController::ForwardSpeed() const {
    return Dot(world_.Velocity(body_), world_.BodyPose(body_).rotation * Vector3::Forward());
}

float MotorbikeController::TiltAngle() const {
    Vector3 up = world_.BodyPose(body_).rotation * Vector3::Up();
    // up.y is the cosine of the tilt: 1 when upright, about 0.34 at 70 degrees. Rounding can push
    // it just past 1, where acos would return NaN, hence the clamp.
    return std::acos(std::clamp(up.y, -1.0f, 1.0f)) * kRad2Deg;
}

Pose MotorbikeController::RiderPose() const {
    // Follows the thrown body after a crash; otherwise the pose is worked out from the seat, as no
    // rider body exists while riding.
    if (!rider_.IsNull()) return world_.BodyPose(rider_);
    Pose pose = world_.BodyPose(body_);
    return {pose.TransformPoint(settings_.riderSeat), pose.rotation};
}

}  // namespace engine

/*
 * Simulates damped springs that make one bone trail its animated motion, then writes the result
 * into the bone's world matrix. A call to apply picks a path by mode: stepping turns elapsed
 * skeleton time into fixed steps, first for position and then for rotation and scale, while Pose
 * only reuses the stored offsets. Both springs start from the same remaining time and hand back
 * what is left under one step. The remembered bone origin and tip link one update to the next, so
 * the bone must already hold its unconstrained world pose when apply runs.
 */
#include "skeleton/PhysicsConstraint.h"

#include "skeleton/Maths.h"
#include "skeleton/Skeleton.h"

#include <algorithm>

namespace skel {

using namespace maths;

namespace {
// At most this much time is simulated per update: a long stall (a debugger, a suspended app)
// would otherwise run thousands of steps in one frame.
constexpr float kMaxStepTime = 1.f;
} // namespace

void PhysicsConstraint::setToSetupPose() {
  const PhysicsConstraintData& d = *data_;
  inertia = d.inertia, strength = d.strength, damping = d.damping, massInverse = d.massInverse;
  wind = d.wind, gravity = d.gravity, mix = d.mix;
}

// Moving the clock mark to now keeps time before the reset from being simulated later. The pending
// flag makes the next step only record the bone's position, so the jump to a new pose is not taken
// for motion.
void PhysicsConstraint::reset(const Skeleton& sk) {
  remaining_ = 0;
  lastTime_ = sk.time;
  resetPending_ = true;
  xOffset_ = xVelocity_ = yOffset_ = yVelocity_ = 0;
  rotateOffset_ = rotateVelocity_ = scaleOffset_ = scaleVelocity_ = 0;
}

// Moves the remembered positions backwards, so the next comparison with the bone's real position
// shows extra forward motion.
void PhysicsConstraint::translate(float x, float y) {
  ux_ -= x, uy_ -= y;
  cx_ -= x, cy_ -= y;
}

void PhysicsConstraint::rotate(float x, float y, float degrees) {
  float r = degrees * kDegRad, cs = std::cos(r), sn = std::sin(r);
  // The turn carries the remembered origin along an arc, and that displacement is passed on as a
  // translation. With the origin at (10, 0), a 90 degree turn about (0, 0) gives (-10, 10).
  float dx = cx_ - x, dy = cy_ - y;
  translate(dx * cs - dy * sn - dx, dx * sn + dy * cs - dy);
}

void PhysicsConstraint::apply(Skeleton& sk, Physics mode) {
  const PhysicsConstraintData& d = *data_;
  const float mixNow = mix;
  // With a mix of 0 the mode is not looked at: the clock mark stays put and the springs hold their
  // state.
  if (mixNow == 0) return;
  Bone& bone = sk.bones()[size_t(d.bone)];
  switch (mode) {
  case Physics::None: return;
  case Physics::Reset: reset(sk); [[fallthrough]];
  case Physics::Update: step(sk, bone); break;
  // The stepping modes move the bone inside stepTranslation; Pose skips that, so it adds the
  // stored position offset here.
  case Physics::Pose:
    if (d.x > 0) bone.worldX += xOffset_ * mixNow * d.x;
    if (d.y > 0) bone.worldY += yOffset_ * mixNow * d.y;
    break;
  }
  writePose(sk, bone, mode);
}

void PhysicsConstraint::step(const Skeleton& sk, Bone& bone) {
  const PhysicsConstraintData& d = *data_;
  // A clock that went backwards counts as no time.
  const float delta = std::min(std::max(sk.time - lastTime_, 0.f), kMaxStepTime);
  // Time too short for a step is carried over. With a step of 0.25 and 0.6 remaining, two steps
  // run and 0.1 stays for the next update.
  remaining_ = std::min(remaining_ + delta, kMaxStepTime);
  lastTime_ = sk.time;
  if (resetPending_) {
    resetPending_ = false;
    ux_ = bone.worldX, uy_ = bone.worldY;
  } else {
    // The spring factors are worked out by whichever spring steps first.
    float a = remaining_, damp = -1, m = 0;
    // The limit is a speed: times the elapsed time it caps how much bone movement one update may
    // feed into the springs. It must not be negative, as std::clamp needs its low bound at or
    // below the high one.
    const float qx = d.limit * delta * std::fabs(sk.scaleX);
    const float qy = d.limit * delta * std::fabs(sk.scaleY);
    if (d.x > 0 || d.y > 0) a = stepTranslation(sk, bone, qx, qy, damp, m);
    if (d.rotate > 0 || d.shearX > 0 || d.scaleX > 0)
      a = stepRotationScale(sk, bone, qx, qy, damp, m);
    remaining_ = a;
  }
  // Taken after the position spring has moved the bone, so the rotation and scale springs react to
  // the origin as displayed.
  cx_ = bone.worldX, cy_ = bone.worldY;
}

float PhysicsConstraint::stepTranslation(const Skeleton& sk, Bone& bone, float qx, float qy,
                                         float& damp, float& m) {
  const PhysicsConstraintData& d = *data_;
  const float mixNow = mix, h = d.step;
  const bool moveX = d.x > 0, moveY = d.y > 0;
  const float bx = bone.worldX, by = bone.worldY;
  float a = remaining_;
  if (moveX) {
    // Moving the bone from 10 to 14 with inertia 0.5 adds -2 to the offset, so at full mix it
    // shows at 12 before any step.
    xOffset_ += std::clamp((ux_ - bx) * inertia, -qx, qx);
    ux_ = bx;
  }
  if (moveY) {
    yOffset_ += std::clamp((uy_ - by) * inertia, -qy, qy);
    uy_ = by;
  }
  if (a >= h) {
    // Damping is given per 1/60 second and converted to the step length: 0.9 with a step of 1/30
    // becomes 0.81.
    damp = std::pow(damping, 60 * h);
    m = massInverse * h;
    const float w = wind * sk.data().referenceScale, g = gravity * sk.data().referenceScale;
    const float e = strength;
    do {
      if (moveX) {
        // Velocity changes before the offset that uses it. The pull vanishes where the offset
        // equals wind divided by strength, so that is where x comes to rest.
        xVelocity_ += (w - xOffset_ * e) * m;
        xOffset_ += xVelocity_ * h;
        xVelocity_ *= damp;
      }
      if (moveY) {
        yVelocity_ -= (g + yOffset_ * e) * m;
        yOffset_ += yVelocity_ * h;
        yVelocity_ *= damp;
      }
      a -= h;
    } while (a >= h);
  }
  if (moveX) bone.worldX += xOffset_ * mixNow * d.x;
  if (moveY) bone.worldY += yOffset_ * mixNow * d.y;
  return a;
}

float PhysicsConstraint::stepRotationScale(const Skeleton& sk, const Bone& bone, float qx, float qy,
                                           float& damp, float& m) {
  const PhysicsConstraintData& d = *data_;
  const float mixNow = mix, h = d.step;
  const bool turn = d.rotate > 0 || d.shearX > 0, stretch = d.scaleX > 0;
  const float len = bone.data().length;
  const float ca = std::atan2(bone.c, bone.a);
  float cs = 0, sn = 0, mr = 0;
  const float dx = std::clamp(cx_ - bone.worldX, -qx, qx);
  const float dy = std::clamp(cy_ - bone.worldY, -qy, qy);
  if (turn) {
    // The share of the offset that writePose gives the x axis, so the angle used here matches the
    // one shown.
    mr = (d.rotate + d.shearX) * mixNow;
    // Angle from the new origin to the old tip, less the bone's animated angle and the offset
    // already shown. If the bone turns from 0 to 30 degrees in place, this is -30 degrees, and
    // inertia 0.5 holds back half of it.
    float r = std::atan2(dy + ty_, dx + tx_) - ca - rotateOffset_ * mr;
    rotateOffset_ += wrapRad(r) * inertia;
    r = rotateOffset_ * mr + ca;
    cs = std::cos(r), sn = std::sin(r);
  } else {
    cs = std::cos(ca), sn = std::sin(ca);
  }
  if (stretch) {
    float reach = len * bone.worldScaleX();
    // Origin movement along the bone as a fraction of its world length: 10 forward on a length of
    // 100 gives -0.1 at inertia 1. A zero length is skipped because it would divide by zero.
    if (reach > 0) scaleOffset_ += (dx * cs + dy * sn) * inertia / reach;
  }
  float a = remaining_;
  if (a >= h) {
    // Still -1 means the position spring took no step and left the factors unset.
    if (damp == -1) {
      damp = std::pow(damping, 60 * h);
      m = massInverse * h;
    }
    const float e = strength, w = wind, g = gravity, k = len / sk.data().referenceScale;
    while (true) {
      a -= h;
      if (stretch) {
        // Wind and gravity projected on the bone's direction stretch it; the part across the bone
        // turns it below.
        scaleVelocity_ += (w * cs - g * sn - scaleOffset_ * e) * m;
        scaleOffset_ += scaleVelocity_ * h;
        scaleVelocity_ *= damp;
      }
      if (turn) {
        rotateVelocity_ -= ((w * sn + g * cs) * k + rotateOffset_ * e) * m;
        rotateOffset_ += rotateVelocity_ * h;
        rotateVelocity_ *= damp;
        // The direction is refreshed only if another step follows, since nothing reads it after
        // the last one.
        if (a < h) break;
        float r = rotateOffset_ * mr + ca;
        cs = std::cos(r), sn = std::sin(r);
      } else if (a < h) {
        break;
      }
    }
  }
  return a;
}

void PhysicsConstraint::writePose(const Skeleton& sk, Bone& bone, Physics mode) {
  const PhysicsConstraintData& d = *data_;
  const float mixNow = mix, len = bone.data().length;
  if (d.rotate > 0 || d.shearX > 0) {
    float o = rotateOffset_ * mixNow * kRadDeg;
    if (d.shearX > 0) {
      // Shear: the x axis turns further than the y axis.
      float ra = o * (d.rotate + d.shearX) * kDegRad, rb = o * d.rotate * kDegRad;
      float a = bone.a, c = bone.c;
      bone.a = std::cos(ra) * a - std::sin(ra) * c;
      bone.c = std::sin(ra) * a + std::cos(ra) * c;
      if (d.rotate > 0) {
        float b = bone.b, dd = bone.d;
        bone.b = std::cos(rb) * b - std::sin(rb) * dd;
        bone.d = std::sin(rb) * b + std::cos(rb) * dd;
      }
    } else {
      bone.rotateWorld(o * d.rotate);
    }
  }
  if (d.scaleX > 0) {
    float s = 1 + scaleOffset_ * mixNow * d.scaleX;
    bone.a *= s;
    bone.c *= s;
  }
  if (mode != Physics::Pose) {
    // The displayed tip relative to the origin, which the next step compares against. Pose leaves
    // it alone so that redrawing does not disturb the simulation.
    tx_ = len * bone.a;
    ty_ = len * bone.c;
  }
  int p = bone.parent();
  bone.updateAppliedTransform(p < 0 ? nullptr : &sk.bones()[size_t(p)], sk.x, sk.y, true);
}

} // namespace skel

#include "skeleton/IkConstraint.h"

#include "skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace skel {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kRadDeg = 180.f / kPi;

// The space a bone's local pose lives in: its parent's world transform, or the skeleton's own
// placement for the root.
struct Frame {
  float a, b, c, d, x, y;
};

Frame parentFrame(const Skeleton& sk, const Bone& bone) {
  int p = bone.parent();
  if (p < 0) return {sk.scaleX, 0, 0, sk.scaleY, sk.x, sk.y};
  const Bone& pb = sk.bones()[size_t(p)];
  return {pb.a, pb.b, pb.c, pb.d, pb.worldX, pb.worldY};
}

const Bone* parentOf(const Skeleton& sk, const Bone& bone) {
  return bone.parent() < 0 ? nullptr : &sk.bones()[size_t(bone.parent())];
}

float wrap180(float deg) {
  if (deg > 180) return deg - 360;
  if (deg < -180) return deg + 360;
  return deg;
}

// World point -> the frame's local coordinates; zero when the frame is degenerate.
void toLocal(const Frame& f, float wx, float wy, float& lx, float& ly) {
  float det = f.a * f.d - f.b * f.c;
  if (std::fabs(det) <= 0.0001f) {
    lx = ly = 0;
    return;
  }
  float x = wx - f.x, y = wy - f.y;
  lx = (x * f.d - y * f.b) / det;
  ly = (y * f.a - x * f.c) / det;
}

void updateWith(Skeleton& sk, Bone& bone, float x, float y, float rot, float sx, float sy, float hx,
                float hy) {
  bone.updateWorldTransformWith(parentOf(sk, bone), sk.scaleX, sk.scaleY, sk.x, sk.y, x, y, rot, sx,
                                sy, hx, hy);
}

// Turns one bone so its x axis points at the target.
void aimOne(Skeleton& sk, Bone& bone, float targetX, float targetY, bool compress, bool stretch,
            bool uniform, float alpha) {
  Frame f = parentFrame(sk, bone);
  float turn = -bone.ashearX - bone.arotation;
  float tx, ty;
  switch (bone.data().inherit) {
  case Inherit::OnlyTranslation:
    tx = (targetX - bone.worldX) * (sk.scaleX < 0 ? -1.f : 1.f);
    ty = (targetY - bone.worldY) * (sk.scaleY < 0 ? -1.f : 1.f);
    break;
  case Inherit::NoRotationOrReflection: {
    // The bone sees its parent without rotation: rebuild that frame's y axis.
    float k = std::fabs(f.a * f.d - f.b * f.c) / std::max(0.0001f, f.a * f.a + f.c * f.c);
    float ua = sk.scaleX != 0 ? f.a / sk.scaleX : 0, uc = sk.scaleY != 0 ? f.c / sk.scaleY : 0;
    f.b = -uc * k * sk.scaleX;
    f.d = ua * k * sk.scaleY;
    turn += std::atan2(uc, ua) * kRadDeg;
    toLocal(f, targetX, targetY, tx, ty);
    tx -= bone.ax;
    ty -= bone.ay;
    break;
  }
  default:
    toLocal(f, targetX, targetY, tx, ty);
    tx -= bone.ax;
    ty -= bone.ay;
    break;
  }
  turn += std::atan2(ty, tx) * kRadDeg;
  if (bone.ascaleX < 0) turn += 180;
  turn = wrap180(turn);
  float sx = bone.ascaleX, sy = bone.ascaleY;
  if (compress || stretch) {
    if (bone.data().inherit == Inherit::NoScale ||
        bone.data().inherit == Inherit::NoScaleOrReflection) {
      tx = targetX - bone.worldX;
      ty = targetY - bone.worldY;
    }
    float len = bone.data().length * sx, dist = std::sqrt(tx * tx + ty * ty);
    if (len > 0.0001f && ((compress && dist < len) || (stretch && dist > len))) {
      float s = (dist / len - 1) * alpha + 1;
      sx *= s;
      if (uniform) sy *= s;
    }
  }
  updateWith(sk, bone, bone.ax, bone.ay, bone.arotation + turn * alpha, sx, sy, bone.ashearX,
             bone.ashearY);
}

// Bends a parent and child so the child's tip reaches the target (or gets as close as it can).
void bendTwo(Skeleton& sk, Bone& parent, Bone& child, float targetX, float targetY, int bend,
             bool stretch, bool uniform, float softness, float alpha) {
  // Negative scales are folded into extra half turns so the geometry below sees positive ones.
  float px = parent.ax, py = parent.ay, psx = parent.ascaleX, psy = parent.ascaleY;
  float sx = psx, sy = psy, csx = child.ascaleX;
  float parentFlip = 0, childFlip = 0, mirror = 1;
  if (psx < 0) {
    psx = -psx;
    parentFlip = 180;
    mirror = -1;
  }
  if (psy < 0) {
    psy = -psy;
    mirror = -mirror;
  }
  if (csx < 0) {
    csx = -csx;
    childFlip = 180;
  }
  const bool evenScale = std::fabs(psx - psy) <= 0.0001f;
  float cx = child.ax, cy = 0;
  float cwx, cwy;
  if (!evenScale || stretch) {
    cwx = parent.a * cx + parent.worldX;
    cwy = parent.c * cx + parent.worldY;
  } else {
    cy = child.ay;
    cwx = parent.a * cx + parent.b * cy + parent.worldX;
    cwy = parent.c * cx + parent.d * cy + parent.worldY;
  }
  // Work in the parent's parent space, origin at the parent bone.
  Frame pp = parentFrame(sk, parent);
  float dx, dy;
  toLocal(pp, cwx, cwy, dx, dy);
  dx -= px;
  dy -= py;
  float l1 = std::sqrt(dx * dx + dy * dy), l2 = child.data().length * csx;
  if (l1 < 0.0001f) {
    aimOne(sk, parent, targetX, targetY, false, stretch, false, alpha);
    updateWith(sk, child, cx, cy, 0, child.ascaleX, child.ascaleY, child.ashearX, child.ashearY);
    return;
  }
  float tx, ty;
  toLocal(pp, targetX, targetY, tx, ty);
  tx -= px;
  ty -= py;
  float dd = tx * tx + ty * ty;
  if (softness != 0) {
    // Ease the last stretch of reach so the limb does not snap straight.
    softness *= psx * (csx + 1) * 0.5f;
    float td = std::sqrt(dd), sd = td - l1 - l2 * psx + softness;
    if (sd > 0 && td > 0) {
      float p = std::min(1.f, sd / (softness * 2)) - 1;
      p = (sd - softness * (1 - p * p)) / td;
      tx -= p * tx;
      ty -= p * ty;
      dd = tx * tx + ty * ty;
    }
  }
  float a1, a2;
  if (evenScale) {
    // Law of cosines on the triangle parent - child - target.
    l2 *= psx;
    float cosA = (dd - l1 * l1 - l2 * l2) / (2 * l1 * l2);
    if (!(l2 > 0)) cosA = 1;
    if (cosA < -1) {
      cosA = -1;
    } else if (cosA > 1) {
      cosA = 1;
      if (stretch && l1 + l2 > 0) {
        float s = (std::sqrt(dd) / (l1 + l2) - 1) * alpha + 1;
        sx *= s;
        if (uniform) sy *= s;
      }
    }
    a2 = std::acos(cosA) * float(bend);
    a1 = std::atan2(ty, tx) - std::atan2(l2 * std::sin(a2), l1 + l2 * std::cos(a2));
  } else {
    // Uneven parent scale: the child's tip runs on an ellipse (a cos t, b sin t) around the
    // child's origin. Squared reach as a function of c = cos t is a quadratic; solve for dd.
    float ea = psx * l2, eb = psy * l2;
    auto reach2 = [&](float c) {
      return (ea * ea - eb * eb) * c * c + 2 * l1 * ea * c + l1 * l1 + eb * eb;
    };
    float qa = ea * ea - eb * eb, qb = 2 * l1 * ea, qc = l1 * l1 + eb * eb - dd;
    float best = 2;
    if (std::fabs(qa) > 1e-6f) {
      float disc = qb * qb - 4 * qa * qc;
      if (disc >= 0) {
        float r = std::sqrt(disc);
        for (float c : {(-qb + r) / (2 * qa), (-qb - r) / (2 * qa)})
          if (c >= -1 && c <= 1 && (best > 1 || c > best)) best = c;
      }
    } else if (qb != 0) {
      float c = -qc / qb;
      if (c >= -1 && c <= 1) best = c;
    }
    if (best > 1) {
      // Out of reach: take the reachable extreme nearest to the target distance.
      float candidates[3] = {-1, 1, 2};
      if (std::fabs(qa) > 1e-6f) {
        float c = -qb / (2 * qa);
        if (c >= -1 && c <= 1) candidates[2] = c;
      }
      float err = INFINITY;
      for (float c : candidates) {
        if (c > 1) continue;
        float e = std::fabs(reach2(c) - dd);
        if (e < err) err = e, best = c;
      }
    }
    a2 = std::acos(std::clamp(best, -1.f, 1.f)) * float(bend);
    a1 = std::atan2(ty, tx) - std::atan2(eb * std::sin(a2), l1 + ea * std::cos(a2));
  }
  float offset = std::atan2(cy, cx) * mirror;
  float rot = wrap180((a1 - offset) * kRadDeg + parentFlip - parent.arotation);
  updateWith(sk, parent, px, py, parent.arotation + rot * alpha, sx, sy, 0, 0);
  rot = wrap180(((a2 + offset) * kRadDeg - child.ashearX) * mirror + childFlip - child.arotation);
  updateWith(sk, child, cx, cy, child.arotation + rot * alpha, child.ascaleX, child.ascaleY,
             child.ashearX, child.ashearY);
}

} // namespace

void IkConstraint::setToSetupPose() {
  mix = data_->mix;
  softness = data_->softness;
  bendDirection = data_->bendDirection;
  compress = data_->compress;
  stretch = data_->stretch;
}

void IkConstraint::apply(Skeleton& sk) const {
  if (mix == 0) return;
  const Bone& target = sk.bones()[size_t(data_->target)];
  auto& bones = sk.bones();
  if (data_->bones.size() == 1)
    aimOne(sk, bones[size_t(data_->bones[0])], target.worldX, target.worldY, compress, stretch,
           data_->uniform, mix);
  else if (data_->bones.size() == 2)
    bendTwo(sk, bones[size_t(data_->bones[0])], bones[size_t(data_->bones[1])], target.worldX,
            target.worldY, bendDirection, stretch, data_->uniform, softness, mix);
}

} // namespace skel

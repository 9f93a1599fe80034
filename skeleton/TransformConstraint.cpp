#include "skeleton/TransformConstraint.h"

#include "skeleton/Maths.h"
#include "skeleton/Skeleton.h"

namespace skel {

using namespace maths;

void TransformConstraint::setToSetupPose() {
  const TransformConstraintData& d = *data_;
  mixRotate = d.mixRotate, mixX = d.mixX, mixY = d.mixY;
  mixScaleX = d.mixScaleX, mixScaleY = d.mixScaleY, mixShearY = d.mixShearY;
}

void TransformConstraint::apply(Skeleton& sk) const {
  if (mixRotate == 0 && mixX == 0 && mixY == 0 && mixScaleX == 0 && mixScaleY == 0 &&
      mixShearY == 0)
    return;
  if (data_->local)
    applyLocal(sk, data_->relative);
  else
    applyWorld(sk, data_->relative);
}

void TransformConstraint::applyWorld(Skeleton& sk, bool relative) const {
  const TransformConstraintData& d = *data_;
  const bool old = sk.data().versionMajor == 3;
  const Bone& t = sk.bones()[size_t(d.target)];
  const float ta = t.a, tb = t.b, tc = t.c, td = t.d;
  // A mirrored target turns the other way, so its angle offsets are mirrored too.
  const float sign = ta * td - tb * tc > 0 ? 1.f : -1.f;
  const float offRot = d.offsetRotation * sign, offShear = d.offsetShearY * sign;
  const float targetRot = std::atan2(tc, ta) * kRadDeg;
  const float targetScaleX = std::sqrt(ta * ta + tc * tc);
  const float targetScaleY = std::sqrt(tb * tb + td * td);
  const bool translate = old ? mixX != 0 : (mixX != 0 || mixY != 0);
  const bool scaleX = old ? mixScaleX > 0 : mixScaleX != 0;
  const bool scaleY = old ? mixScaleY > 0 : mixScaleY != 0;
  // The offset point in the target's space.
  const float qx = ta * d.offsetX + tb * d.offsetY + t.worldX;
  const float qy = tc * d.offsetX + td * d.offsetY + t.worldY;
  // The target's angle from its x axis to its y axis, found when a shear needs it.
  float targetSkew = NAN;
  for (int bi : d.bones) {
    Bone& b = sk.bones()[size_t(bi)];
    float boneRot = 0; // B's world rotation, kept current through the turn below
    if (mixRotate != 0 || mixShearY > 0) boneRot = b.worldRotationX();
    if (mixRotate != 0) {
      float turn =
          wrapDeg(relative ? targetRot + offRot : targetRot - boneRot + offRot) * mixRotate;
      b.rotateWorld(turn);
      boneRot += turn;
    }
    if (translate) {
      if (relative) {
        b.worldX += qx * mixX;
        b.worldY += qy * mixY;
      } else {
        b.worldX += (qx - b.worldX) * mixX;
        b.worldY += (qy - b.worldY) * mixY;
      }
    }
    if (scaleX) {
      float s = std::sqrt(b.a * b.a + b.c * b.c);
      float k = relative ? (targetScaleX - 1 + d.offsetScaleX) * mixScaleX + 1
                : s != 0 ? (s + (targetScaleX - s + d.offsetScaleX) * mixScaleX) / s
                         : 1.f;
      b.a *= k;
      b.c *= k;
    }
    if (scaleY) {
      float s = std::sqrt(b.b * b.b + b.d * b.d);
      float k = relative ? (targetScaleY - 1 + d.offsetScaleY) * mixScaleY + 1
                : s != 0 ? (s + (targetScaleY - s + d.offsetScaleY) * mixScaleY) / s
                         : 1.f;
      b.b *= k;
      b.d *= k;
    }
    // With no offset, a bone whose axes are at right angles the same way round as the
    // target's (or, relative, a target at right angles) already has the shear it would get.
    const bool targetSquare = std::fabs(ta * tb + tc * td) <= 1e-7f * std::fabs(ta * td - tb * tc);
    const bool boneSquare =
        std::fabs(b.a * b.b + b.c * b.d) <= 1e-7f * std::fabs(b.a * b.d - b.b * b.c);
    const bool sameWay = (ta * td - tb * tc > 0) == (b.a * b.d - b.b * b.c > 0);
    const bool unchanged =
        offShear == 0 && targetSquare && (relative ? sign > 0 : boneSquare && sameWay);
    if (mixShearY > 0 && !unchanged) {
      if (std::isnan(targetSkew)) targetSkew = std::atan2(td, tb) * kRadDeg - targetRot;
      float by = std::atan2(b.d, b.b) * kRadDeg;
      float phi;
      if (relative) {
        phi = by + (wrapDeg(targetSkew) - 90 + offShear) * mixShearY;
      } else {
        float delta = wrapDeg(wrapDeg(targetSkew) - wrapDeg(by - boneRot));
        phi = by + (delta + offShear) * mixShearY;
      }
      float len = std::sqrt(b.b * b.b + b.d * b.d), r = phi * kDegRad;
      b.b = std::cos(r) * len;
      b.d = std::sin(r) * len;
    }
    int p = b.parent();
    b.updateAppliedTransform(p < 0 ? nullptr : &sk.bones()[size_t(p)], sk.x, sk.y,
                             !sk.data().before42());
  }
}

void TransformConstraint::applyLocal(Skeleton& sk, bool relative) const {
  const TransformConstraintData& d = *data_;
  const Bone& t = sk.bones()[size_t(d.target)];
  // Before 4.2 the absolute blend of angles takes the short way round.
  const bool wrap = sk.data().before42();
  for (int bi : d.bones) {
    Bone& b = sk.bones()[size_t(bi)];
    float r = b.arotation, x = b.ax, y = b.ay, sx = b.ascaleX, sy = b.ascaleY, hy = b.ashearY;
    if (relative) {
      r += (t.arotation + d.offsetRotation) * mixRotate;
      x += (t.ax + d.offsetX) * mixX;
      y += (t.ay + d.offsetY) * mixY;
      sx *= (t.ascaleX - 1 + d.offsetScaleX) * mixScaleX + 1;
      sy *= (t.ascaleY - 1 + d.offsetScaleY) * mixScaleY + 1;
      hy += (t.ashearY + d.offsetShearY) * mixShearY;
    } else {
      if (mixRotate != 0) {
        float delta = t.arotation - r + d.offsetRotation;
        r += (wrap ? wrapDeg(delta) : delta) * mixRotate;
      }
      x += (t.ax - x + d.offsetX) * mixX;
      y += (t.ay - y + d.offsetY) * mixY;
      // The blended scale is divided by the bone's own: the established meaning of this mode,
      // and the intuitive blend whenever the bone's scale is 1.
      if (mixScaleX != 0 && sx != 0) sx = (sx + (t.ascaleX - sx + d.offsetScaleX) * mixScaleX) / sx;
      if (mixScaleY != 0 && sy != 0) sy = (sy + (t.ascaleY - sy + d.offsetScaleY) * mixScaleY) / sy;
      if (mixShearY != 0) {
        float delta = t.ashearY - hy + d.offsetShearY;
        hy += (wrap ? wrapDeg(delta) : delta) * mixShearY;
      }
    }
    int p = b.parent();
    b.updateWorldTransformWith(p < 0 ? nullptr : &sk.bones()[size_t(p)], sk.scaleX, sk.scaleY, sk.x,
                               sk.y, x, y, r, sx, sy, b.ashearX, hy);
  }
}

} // namespace skel

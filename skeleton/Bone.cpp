#include "skeleton/Bone.h"

#include <cmath>
#include <numbers>

namespace skel {
namespace {
constexpr float kDegRad = std::numbers::pi_v<float> / 180.f;
constexpr float kRadDeg = 180.f / std::numbers::pi_v<float>;
float cosDeg(float d) { return std::cos(d * kDegRad); }
float sinDeg(float d) { return std::sin(d * kDegRad); }
} // namespace

void Bone::setToSetupPose() {
  const BoneData& s = *data_;
  x = s.x, y = s.y, rotation = s.rotation, scaleX = s.scaleX, scaleY = s.scaleY;
  shearX = s.shearX, shearY = s.shearY;
}

void Bone::resetApplied() {
  ax = x, ay = y, arotation = rotation, ascaleX = scaleX, ascaleY = scaleY;
  ashearX = shearX, ashearY = shearY;
}

void Bone::updateWorldTransformWith(const Bone* parent, float sx, float sy, float ox, float oy,
                                    float px, float py, float rot, float scx, float scy, float hx,
                                    float hy) {
  ax = px, ay = py, arotation = rot, ascaleX = scx, ascaleY = scy, ashearX = hx, ashearY = hy;
  updateWorldTransform(parent, sx, sy, ox, oy);
}

void Bone::updateWorldTransform(const Bone* parent, float sx, float sy, float ox, float oy) {
  // Local axes: x axis turned by rotation + shearX, y axis by rotation + 90 + shearY.
  auto local = [&](float r, float& la, float& lb, float& lc, float& ld) {
    la = cosDeg(r + ashearX) * ascaleX;
    lb = cosDeg(r + 90 + ashearY) * ascaleY;
    lc = sinDeg(r + ashearX) * ascaleX;
    ld = sinDeg(r + 90 + ashearY) * ascaleY;
  };
  float la = 1, lb = 0, lc = 0, ld = 1;
  if (!parent) {
    // The root ignores its inheritance mode; the skeleton scale multiplies rows.
    local(arotation, la, lb, lc, ld);
    a = la * sx, b = lb * sx, c = lc * sy, d = ld * sy;
    worldX = ax * sx + ox;
    worldY = ay * sy + oy;
    return;
  }
  const float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
  worldX = pa * ax + pb * ay + parent->worldX;
  worldY = pc * ax + pd * ay + parent->worldY;

  switch (data_->inherit) {
  case Inherit::Normal:
    local(arotation, la, lb, lc, ld);
    a = pa * la + pb * lc;
    b = pa * lb + pb * ld;
    c = pc * la + pd * lc;
    d = pc * lb + pd * ld;
    return;
  case Inherit::OnlyTranslation: local(arotation, la, lb, lc, ld); break;
  case Inherit::NoRotationOrReflection: {
    // Keep the parent's scale, drop its rotation and any mirroring.
    float isx = sx != 0 ? 1 / sx : 0, isy = sy != 0 ? 1 / sy : 0;
    float qa = pa * isx, qc = pc * isy; // x axis of the parent without the skeleton scale
    float qb, qd, theta;
    float len2 = qa * qa + qc * qc;
    if (len2 > 0.0001f) {
      float det = std::fabs(qa * (pd * isy) - (pb * isx) * qc);
      float k = det / len2;
      qb = -k * qc;
      qd = k * qa;
      theta = std::atan2(qc, qa) * kRadDeg;
    } else {
      qa = 0;
      qc = 0;
      qb = -pb * isx;
      qd = pd * isy;
      theta = 90 - std::atan2(pd * isy, pb * isx) * kRadDeg;
    }
    local(arotation - theta, la, lb, lc, ld);
    float ma = qa * la + qb * lc, mb = qa * lb + qb * ld;
    float mc = qc * la + qd * lc, md = qc * lb + qd * ld;
    la = ma, lb = mb, lc = mc, ld = md;
    break;
  }
  case Inherit::NoScale:
  case Inherit::NoScaleOrReflection: {
    // Carry the local rotation through the parent (without the skeleton scale), then
    // normalise: direction inherited, scale not.
    float isx = sx != 0 ? 1 / sx : 0, isy = sy != 0 ? 1 / sy : 0;
    float cr = cosDeg(arotation), sr = sinDeg(arotation);
    float za = (pa * cr + pb * sr) * isx;
    float zc = (pc * cr + pd * sr) * isy;
    float len = std::sqrt(za * za + zc * zc);
    if (len > 0.00001f) {
      za /= len;
      zc /= len;
    } else {
      za = 1;
      zc = 0;
    }
    float sigma = 1;
    if (data_->inherit == Inherit::NoScale) {
      bool parentMirrored = pa * pd - pb * pc < 0;
      bool skeletonMirrored = (sx < 0) != (sy < 0);
      if (parentMirrored != skeletonMirrored) sigma = -1;
    }
    float phi = 90 + std::atan2(zc, za) * kRadDeg;
    float zb = cosDeg(phi) * sigma, zd = sinDeg(phi) * sigma;
    float ka = cosDeg(ashearX) * ascaleX, kb = cosDeg(90 + ashearY) * ascaleY;
    float kc = sinDeg(ashearX) * ascaleX, kd = sinDeg(90 + ashearY) * ascaleY;
    la = za * ka + zb * kc;
    lb = za * kb + zb * kd;
    lc = zc * ka + zd * kc;
    ld = zc * kb + zd * kd;
    break;
  }
  }
  // Every mode but Normal re-applies the skeleton scale explicitly.
  a = la * sx, b = lb * sx, c = lc * sy, d = ld * sy;
}

void Bone::updateAppliedTransform(const Bone* parent, float ox, float oy,
                                  bool worldSpaceOnlyTranslation) {
  float ra, rb, rc, rd;
  if (!parent) {
    ax = worldX - ox;
    ay = worldY - oy;
    ra = a, rb = b, rc = c, rd = d;
  } else {
    float pa = parent->a, pb = parent->b, pc = parent->c, pd = parent->d;
    float det = pa * pd - pb * pc;
    float id = std::fabs(det) > 1e-12f ? 1 / det : 0;
    float dx = worldX - parent->worldX, dy = worldY - parent->worldY;
    ax = (dx * pd - dy * pb) * id;
    ay = (dy * pa - dx * pc) * id;
    if (worldSpaceOnlyTranslation && data_->inherit == Inherit::OnlyTranslation) {
      ra = a, rb = b, rc = c, rd = d;
    } else {
      // P^-1 * M
      float ia = pd * id, ib = -pb * id, ic = -pc * id, idd = pa * id;
      ra = ia * a + ib * c;
      rb = ia * b + ib * d;
      rc = ic * a + idd * c;
      rd = ic * b + idd * d;
    }
  }
  // Decompose into rotation, scale and y shear (x shear folded into the rotation). The y scale
  // is the y axis' length, signed by mirroring, so a sheared bone rebuilds exactly.
  ashearX = 0;
  float e = ra * rd - rb * rc;
  float sx = std::sqrt(ra * ra + rc * rc);
  if (sx > 0.0001f) {
    float sign = e < 0 ? -1.f : 1.f;
    ascaleX = sx;
    ascaleY = sign * std::sqrt(rb * rb + rd * rd);
    arotation = std::atan2(rc, ra) * kRadDeg;
    // Axes at right angles (the usual case) have no shear; the test spares an arc tangent.
    // So does the series below for the slight shears that rounding leaves after a constraint
    // turned or stretched the axes: under 1e-3 it is the arc tangent to float precision.
    const float dot = ra * rb + rc * rd, fe = std::fabs(e);
    if (std::fabs(dot) <= 1e-7f * fe) {
      ashearY = 0;
    } else {
      float q = sign * dot / fe;
      ashearY = -(std::fabs(q) < 1e-3f ? q - q * q * q / 3 : std::atan2(sign * dot, fe)) * kRadDeg;
    }
  } else {
    ascaleX = 0;
    ascaleY = std::sqrt(rb * rb + rd * rd);
    ashearY = 0;
    arotation = 90 - std::atan2(rd, rb) * kRadDeg;
  }
}

void Bone::rotateWorld(float degrees) {
  float r = degrees * kDegRad;
  rotateWorld(std::cos(r), std::sin(r));
}

void Bone::rotateWorld(float cs, float sn) {
  float na = cs * a - sn * c, nb = cs * b - sn * d;
  float nc = sn * a + cs * c, nd = sn * b + cs * d;
  a = na, b = nb, c = nc, d = nd;
}

float Bone::worldRotationX() const { return std::atan2(c, a) * kRadDeg; }
float Bone::worldScaleX() const { return std::sqrt(a * a + c * c); }
float Bone::worldScaleY() const { return std::sqrt(b * b + d * d); }

} // namespace skel

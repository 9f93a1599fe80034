/*
 * Places a chain of bones along the path shown by a target slot and turns them to follow it,
 * blended by the mix values. apply() first converts bone lengths and spacing into gaps in spaces_,
 * which computePositions() accumulates into points and angles in positions_. apply() then walks
 * the bones in order, moving, optionally stretching and turning each one, and carries a running
 * point from bone to bone. The member buffers are shared scratch, so spaces_ must be filled before
 * the positions are computed.
 */
#include "skeleton/PathConstraint.h"

#include "skeleton/Maths.h"
#include "skeleton/MeshAttachment.h"
#include "skeleton/Skeleton.h"

#include <algorithm>

namespace skel {

using namespace maths;

namespace {

constexpr float kEpsilon = 0.00001f;

struct Cubic {
  float x0, y0, x1, y1, x2, y2, x3, y3; // anchor, out-handle, in-handle, next anchor
  void at(float t, float& x, float& y) const {
    float u = 1 - t, k0 = u * u * u, k1 = 3 * u * u * t, k2 = 3 * u * t * t, k3 = t * t * t;
    x = k0 * x0 + k1 * x1 + k2 * x2 + k3 * x3;
    y = k0 * y0 + k1 * y1 + k2 * y2 + k3 * y3;
  }
  // Direction of travel at t, in radians.
  float angle(float t) const {
    // Close to the start the derivative points along the out-handle, so that direction is used
    // directly.
    if (t < 0.001f) return std::atan2(y1 - y0, x1 - x0);
    float u = 1 - t, k0 = 3 * u * u, k1 = 6 * u * t, k2 = 3 * t * t;
    float dx = k0 * (x1 - x0) + k1 * (x2 - x1) + k2 * (x3 - x2);
    float dy = k0 * (y1 - y0) + k1 * (y2 - y1) + k2 * (y3 - y2);
    return std::atan2(dy, dx);
  }
  // Length by `chords` equal parameter steps.
  float length(int chords) const {
    // The chords cut corners, so the sum can fall slightly short of the true length; more chords
    // bring it closer.
    float px = x0, py = y0, sum = 0;
    for (int i = 1; i <= chords; ++i) {
      float x, y;
      at(float(i) / float(chords), x, y);
      sum += std::hypot(x - px, y - py);
      px = x, py = y;
    }
    return sum;
  }
};

} // namespace

void PathConstraint::setToSetupPose() {
  const PathConstraintData& d = *data_;
  position = d.position, spacing = d.spacing;
  mixRotate = d.mixRotate, mixX = d.mixX, mixY = d.mixY;
}

// Fills positions_ with `count` triples (x, y, angle in radians) along the path; false when the
// path has no curve.
bool PathConstraint::computePositions(const Skeleton& sk, const PathAttachment& path, int count) {
  const PathConstraintData& d = *data_;
  const Slot& slot = sk.slots()[size_t(d.targetSlot)];
  const int vertexCount = path.vertexData.vertexCount, points = vertexCount / 3;
  positions_.assign(size_t(count) * 3, 0.f);
  world_.resize(size_t(vertexCount) * 2);
  computeWorldVertices(path.vertexData, sk, slot, slot.deform, world_.data());
  const bool closed = path.closed;
  // A closed path has one more curve, joining the last point to the first: 9 vertices make 3
  // points, hence 2 curves open or 3 closed.
  const int curveCount = closed ? points : points - 1;
  if (curveCount <= 0) return false;
  // The modulo lets that closing curve read the first point's in-handle and anchor.
  auto V = [&](int vertex, int axis) { return world_[size_t(vertex % vertexCount) * 2 + axis]; };
  auto curve = [&](int j) {
    // Point k is (in-handle 3k, anchor 3k + 1, out-handle 3k + 2).
    int a = j * 3 + 1, o = a + 1, i = (j + 1) * 3, b = i + 1;
    return Cubic{V(a, 0), V(a, 1), V(o, 0), V(o, 1), V(i, 0), V(i, 1), V(b, 0), V(b, 1)};
  };
  // Holds running totals, the path length at the end of each curve, which the binary search below
  // relies on.
  curves_.resize(size_t(curveCount));
  float L;
  if (path.constantSpeed) {
    float sum = 0;
    for (int j = 0; j < curveCount; ++j)
      curves_[size_t(j)] = sum += curve(j).length(4);
    L = sum;
  } else {
    for (int j = 0; j < curveCount; ++j)
      curves_[size_t(j)] = path.lengths[size_t(j)];
    L = curves_.back();
  }
  float pos = position;
  if (d.positionMode == PositionMode::Percent) pos *= L;
  // Brings the gaps to path length units. For Proportional, the division by count cancels the
  // factor m that apply() put in: bones of 20 and 30 with spacing 1 and m = 3 give gaps 1.2 and
  // 1.8, which on a path of 100 become 40 and 60.
  float multiplier = d.spacingMode == SpacingMode::Percent        ? L
                     : d.spacingMode == SpacingMode::Proportional ? L / float(count)
                                                                  : 1.f;
  const bool valid = L > 0 && std::isfinite(L);
  for (int k = 0; k < count; ++k) {
    pos += spaces_[size_t(k)] * multiplier;
    float s = pos, *out = &positions_[size_t(k) * 3];
    if (!valid || !std::isfinite(s)) {
      // A path of no length: everything sits on its first anchor.
      out[0] = V(1, 0), out[1] = V(1, 1), out[2] = 0;
      continue;
    }
    if (closed) {
      // fmod keeps the sign, so on a length of 100 a position of -30 stays -30 and is then raised
      // to 70.
      s = std::fmod(s, L);
      if (s < 0) s += L;
    } else if (s < 0) {
      // Before the start the path continues as a straight line along its first handle; s is
      // negative, so the point moves backwards.
      float ax = V(1, 0), ay = V(1, 1), r = std::atan2(V(2, 1) - ay, V(2, 0) - ax);
      out[0] = ax + s * std::cos(r), out[1] = ay + s * std::sin(r), out[2] = r;
      continue;
    } else if (s > L) {
      int last = vertexCount - 2; // last anchor; its in-handle comes just before it
      float ax = V(last, 0), ay = V(last, 1);
      float r = std::atan2(ay - V(last - 1, 1), ax - V(last - 1, 0));
      out[0] = ax + (s - L) * std::cos(r), out[1] = ay + (s - L) * std::sin(r), out[2] = r;
      continue;
    }
    // Finds the first curve ending at or after s. With ends at 40 and 100, s = 70 picks curve 1,
    // and f = (70 - 40) / 60 = 0.5.
    int j = int(std::lower_bound(curves_.begin(), curves_.end(), s) - curves_.begin());
    j = std::min(j, curveCount - 1);
    float before = j > 0 ? curves_[size_t(j) - 1] : 0.f, span = curves_[size_t(j)] - before;
    float f = span > 0 ? (s - before) / span : 0.f;
    Cubic c = curve(j);
    // Without constant speed the length fraction is used directly as the curve parameter, so
    // spacing inside a curve can be uneven.
    float t = f;
    if (path.constantSpeed) {
      // Arc length inside the curve from ten chords, so equal distances map to equal steps.
      float lens[11] = {0};
      float px = c.x0, py = c.y0;
      for (int i = 1; i <= 10; ++i) {
        float x, y;
        c.at(float(i) * 0.1f, x, y);
        lens[i] = lens[i - 1] + std::hypot(x - px, y - py);
        px = x, py = y;
      }
      float g = f * lens[10];
      int i = 1;
      while (i < 10 && lens[i] < g)
        ++i;
      float chord = lens[i] - lens[i - 1];
      // Interpolates inside the chord that contains g: halfway along the third chord, i = 3 and t
      // = 0.1 * (2 + 0.5) = 0.25.
      t = 0.1f * (float(i - 1) + (chord > 0 ? (g - lens[i - 1]) / chord : 0.f));
    }
    // The negated test also sends a NaN parameter to the curve's start.
    if (!(t >= kEpsilon)) {
      out[0] = c.x0, out[1] = c.y0, out[2] = std::atan2(c.y1 - c.y0, c.x1 - c.x0);
      continue;
    }
    c.at(t, out[0], out[1]);
    out[2] = c.angle(t);
  }
  return true;
}

void PathConstraint::apply(Skeleton& sk) {
  const PathConstraintData& d = *data_;
  const Attachment* att = sk.slots()[size_t(d.targetSlot)].attachment();
  if (!att || att->type() != AttachmentType::Path) return;
  // For version 3 data mixX drives both axes and mixY is ignored, here and when the bones are
  // moved.
  const bool old = sk.data().versionMajor == 3;
  if (old ? (mixRotate <= 0 && mixX <= 0) : (mixRotate == 0 && mixX == 0 && mixY == 0)) return;
  const auto& path = *static_cast<const PathAttachment*>(att);
  const int n = int(d.bones.size());
  if (n == 0 || path.vertexData.vertexCount < 3) return;
  auto& bones = sk.bones();
  const bool tangent = d.rotateMode == RotateMode::Tangent;
  const bool scale = d.rotateMode == RotateMode::ChainScale;
  // Tangent needs one position per bone; the other modes aim each bone at the following position,
  // so the last bone needs an extra one.
  const int m = tangent ? n : n + 1;
  spaces_.assign(size_t(m), 0.f);
  lengths_.assign(size_t(n), 0.f);
  auto worldLength = [&](int i) {
    const Bone& b = bones[size_t(d.bones[size_t(i)])];
    return b.data().length * std::sqrt(b.a * b.a + b.c * b.c);
  };
  if (d.spacingMode == SpacingMode::Percent) {
    if (scale)
      for (int i = 0; i < n; ++i)
        lengths_[size_t(i)] =
            bones[size_t(d.bones[size_t(i)])].data().length < kEpsilon ? 0 : worldLength(i);
    // The first gap stays 0 in all modes, so the first bone's point lies exactly at `position`.
    std::fill(spaces_.begin() + 1, spaces_.end(), spacing);
  } else {
    float sum = 0;
    for (int i = 0; i + 1 < m; ++i) {
      float setup = bones[size_t(d.bones[size_t(i)])].data().length;
      if (setup < kEpsilon) {
        // A bone with almost no setup length gets a fallback gap, since the formulas below divide
        // by that length.
        spaces_[size_t(i) + 1] = d.spacingMode == SpacingMode::Proportional || !old ? spacing : 0.f;
        continue;
      }
      float w = worldLength(i);
      if (scale) lengths_[size_t(i)] = w;
      switch (d.spacingMode) {
      // Spacing grows with the bone's world scale: setup length 50, spacing 10 and world length
      // 100 give (50 + 10) * 100 / 50 = 120.
      case SpacingMode::Length: spaces_[size_t(i) + 1] = (setup + spacing) * w / setup; break;
      case SpacingMode::Fixed: spaces_[size_t(i) + 1] = spacing * w / setup; break;
      default: spaces_[size_t(i) + 1] = w, sum += w; break;
      }
    }
    if (d.spacingMode == SpacingMode::Proportional && sum > 0) {
      float k = float(m) / sum * spacing;
      for (int i = 1; i < m; ++i)
        spaces_[size_t(i)] *= k;
    }
  }
  if (!computePositions(sk, path, m)) return;

  float rho = d.offsetRotation;
  bool tip = false;
  if (rho == 0) {
    // Only Chain with no offset rotation links each bone to the previous bone's tip; otherwise the
    // running point stays on the path points.
    tip = d.rotateMode == RotateMode::Chain;
  } else {
    const Bone& pb = bones[size_t(sk.slots()[size_t(d.targetSlot)].boneIndex())];
    // A mirrored target bone has a negative determinant and reverses the offset's direction.
    rho *= pb.a * pb.d - pb.b * pb.c > 0 ? kDegRad : -kDegRad;
  }
  const float mx = mixX, my = old ? mixX : mixY;
  float qx = positions_[0], qy = positions_[1];
  for (int i = 0; i < n; ++i) {
    Bone& b = bones[size_t(d.bones[size_t(i)])];
    b.worldX += (qx - b.worldX) * mx;
    b.worldY += (qy - b.worldY) * my;
    float dx = 0, dy = 0;
    const bool hasNext = i + 1 < m;
    if (hasNext) {
      dx = positions_[size_t(i + 1) * 3] - qx;
      dy = positions_[size_t(i + 1) * 3 + 1] - qy;
      if (scale) {
        float w = lengths_[size_t(i)];
        if (w >= kEpsilon) {
          // Stretches the x axis alone to span the gap: a gap of 75 over a length of 50 gives 1.5
          // at full mix and 1.25 at half.
          float s = (std::sqrt(dx * dx + dy * dy) / w - 1) * mixRotate + 1;
          b.a *= s;
          b.c *= s;
        }
      }
      qx += dx;
      qy += dy;
    }
    if (mixRotate > 0) {
      // Read after any stretching above, so the tip computed below uses the scaled axis.
      float a = b.a, c = b.c, r;
      if (tangent)
        r = positions_[size_t(i) * 3 + 2];
      else if (spaces_[size_t(i) + 1] < kEpsilon)
        r = positions_[size_t(i + 1) * 3 + 2];
      else
        r = std::atan2(dy, dx);
      r -= std::atan2(c, a);
      if (tip) {
        // The next bone starts at this bone's turned tip rather than at the path point.
        float cs = std::cos(r), sn = std::sin(r), len = b.data().length;
        // The path step dx was already added to qx, so it is taken back in proportion to the mix;
        // at full mix only the tip offset remains.
        qx += (len * (cs * a - sn * c) - dx) * mixRotate;
        qy += (len * (sn * a + cs * c) - dy) * mixRotate;
      } else {
        r += rho;
      }
      // Wrapping comes before the mix, so a partial blend turns the short way round.
      b.rotateWorld(wrapRad(r) * mixRotate * kRadDeg);
    }
    int p = b.parent();
    // The world values were edited directly, so this follows both the move and the turn; a root
    // bone passes a null parent.
    b.updateAppliedTransform(p < 0 ? nullptr : &bones[size_t(p)], sk.x, sk.y,
                             !sk.data().before42());
  }
}

} // namespace skel

#include "skeleton/PathConstraint.h"

#include "skeleton/Maths.h"
#include "skeleton/MeshAttachment.h"
#include "skeleton/Skeleton.h"

#include <algorithm>
#include <array>

namespace skel {

using namespace maths;

namespace {

constexpr float kEpsilon = 0.00001f;

// Bernstein weights of a cubic at t, for its four control points in order.
struct Weights {
  float k0, k1, k2, k3;
};
constexpr Weights weightsAt(float t) {
  float u = 1 - t;
  return {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
}
// The weights at the chord ends t = i / (N - 1), by control point: the curve lengths take N = 5
// (quarters), the arc length inside a curve N = 11 (tenths).
template <size_t N> struct WeightTable { std::array<float, N> k0{}, k1{}, k2{}, k3{}; };
template <size_t N> constexpr WeightTable<N> weightTable(float step) {
  WeightTable<N> table;
  for (size_t i = 0; i < N; ++i) {
    Weights w = weightsAt(float(i) * step);
    table.k0[i] = w.k0, table.k1[i] = w.k1, table.k2[i] = w.k2, table.k3[i] = w.k3;
  }
  return table;
}
constexpr auto kQuarters = weightTable<5>(1.f / 4.f);
constexpr auto kTenths = weightTable<11>(0.1f);

// A curve is eight consecutive floats: anchor, out-handle, in-handle, next anchor.
void pointAt(const float* p, const Weights& w, float& x, float& y) {
  x = w.k0 * p[0] + w.k1 * p[2] + w.k2 * p[4] + w.k3 * p[6];
  y = w.k0 * p[1] + w.k1 * p[3] + w.k2 * p[5] + w.k3 * p[7];
}

// Length of (dx, dy) as hypot gives it for finite values (the squares of floats are exact in
// double), without hypot's cost; infinities and NaNs are caught on the sums by the callers.
float distance(float dx, float dy) {
  return float(std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)));
}

// Length along the N - 1 chords between the points at the table's weights; with `out`, the
// running sum after chord i goes to out[i]. The chord ends come first, in a loop of independent
// steps that the compiler vectorises; the sum keeps its order.
template <size_t N> float chordLengths(const float* p, const WeightTable<N>& w, float* out) {
  std::array<float, N> x, y, len;
  x[0] = p[0], y[0] = p[1];
  for (size_t i = 1; i < N; ++i) {
    x[i] = w.k0[i] * p[0] + w.k1[i] * p[2] + w.k2[i] * p[4] + w.k3[i] * p[6];
    y[i] = w.k0[i] * p[1] + w.k1[i] * p[3] + w.k2[i] * p[5] + w.k3[i] * p[7];
  }
  for (size_t i = 1; i < N; ++i)
    len[i] = distance(x[i] - x[i - 1], y[i] - y[i - 1]);
  float sum = 0;
  for (size_t i = 1; i < N; ++i) {
    sum += len[i];
    if (out) out[i] = sum;
  }
  return sum;
}

// s brought into [0, L) on a closed path of length L. Within the second lap s - L is fmod's
// result exactly (the difference of floats this close is exact); farther or before the start,
// fmod.
float lap(float s, float L) {
  if (s < L && s >= 0) return s;
  if (s >= L && s < 2 * L) return s - L;
  s = std::fmod(s, L);
  return s < 0 ? s + L : s;
}

// A position on a straight line from anchor (ax, ay) by s along (dx, dy), which it keeps as its
// direction.
void extend(float* out, float ax, float ay, float dx, float dy, float s) {
  float len = std::sqrt(dx * dx + dy * dy), ux, uy;
  if (len > 0 && std::isfinite(len)) {
    ux = dx / len, uy = dy / len;
  } else {
    float r = std::atan2(dy, dx);
    ux = std::cos(r), uy = std::sin(r);
  }
  out[0] = ax + s * ux, out[1] = ay + s * uy, out[2] = dx, out[3] = dy;
}

// Cosine and sine of the turn from direction (ax, ay) to (bx, by); false when either vector is
// too short or too long for floats to carry that well (the caller then goes by angles).
bool turnBetween(float ax, float ay, float bx, float by, float& cs, float& sn) {
  float n2 = (ax * ax + ay * ay) * (bx * bx + by * by);
  if (!(n2 > 1e-30f && n2 < 1e30f)) return false;
  float inv = 1 / std::sqrt(n2);
  cs = (ax * bx + ay * by) * inv;
  sn = (ax * by - ay * bx) * inv;
  return true;
}

} // namespace

void PathConstraint::setToSetupPose() {
  const PathConstraintData& d = *data_;
  position = d.position, spacing = d.spacing;
  mixRotate = d.mixRotate, mixX = d.mixX, mixY = d.mixY;
}

// Cumulative curve lengths by four chords each, from world_; forgets the chord tables.
void PathConstraint::measure(int curveCount) {
  curves_.resize(size_t(curveCount));
  float sum = 0;
  for (int j = 0; j < curveCount; ++j)
    curves_[size_t(j)] = sum += chordLengths(&world_[size_t(j) * 6 + 2], kQuarters, nullptr);
  chords_.resize(size_t(curveCount) * 11);
  chordsReady_.assign(size_t(curveCount), 0);
}

// Cumulative lengths c_0 = 0 ... c_10 of ten equal parameter steps along curve j.
const float* PathConstraint::chords(int j) {
  float* c = &chords_[size_t(j) * 11];
  if (!chordsReady_[size_t(j)]) {
    c[0] = 0;
    chordLengths(&world_[size_t(j) * 6 + 2], kTenths, c);
    chordsReady_[size_t(j)] = 1;
  }
  return c;
}

// Fills positions_ with `count` quadruples (x, y, direction x, direction y) along the path;
// false when the path has no curve. The direction is not normalised: its angle is the path's.
bool PathConstraint::computePositions(const Skeleton& sk, const PathAttachment& path, int count) {
  const PathConstraintData& d = *data_;
  const Slot& slot = sk.slots()[size_t(d.targetSlot)];
  const int vertexCount = path.vertexData.vertexCount, points = vertexCount / 3;
  const bool closed = path.closed;
  const int curveCount = closed ? points : points - 1;
  if (curveCount <= 0) return false;
  // Point k is (in-handle 3k, anchor 3k + 1, out-handle 3k + 2); curve j starts at float 6j + 2.
  scratch_.resize(size_t(vertexCount + 2) * 2);
  computeWorldVertices(path.vertexData, sk, slot, slot.deform, scratch_.data());
  std::copy_n(scratch_.begin(), 4, scratch_.end() - 4);
  if (!path.constantSpeed) {
    std::swap(scratch_, world_);
    curves_.clear();
  } else if (curves_.size() != size_t(curveCount) || scratch_ != world_) {
    std::swap(scratch_, world_);
    measure(curveCount);
  }
  const float* w = world_.data();
  const float* cum = path.constantSpeed ? curves_.data() : path.lengths.data();
  const float L = cum[curveCount - 1];
  float pos = position;
  if (d.positionMode == PositionMode::Percent) pos *= L;
  float multiplier = d.spacingMode == SpacingMode::Percent        ? L
                     : d.spacingMode == SpacingMode::Proportional ? L / float(count)
                                                                  : 1.f;
  const bool valid = L > 0 && std::isfinite(L);
  positions_.resize(size_t(count) * 4);
  for (int k = 0; k < count; ++k) {
    pos += spaces_[size_t(k)] * multiplier;
    float s = pos, *out = &positions_[size_t(k) * 4];
    if (!valid || !std::isfinite(s)) {
      // A path of no length: everything sits on its first anchor.
      out[0] = w[2], out[1] = w[3], out[2] = 1, out[3] = 0;
      continue;
    }
    if (closed) {
      s = lap(s, L);
    } else if (s < 0) {
      extend(out, w[2], w[3], w[4] - w[2], w[5] - w[3], s);
      continue;
    } else if (s > L) {
      const float* a = w + size_t(vertexCount - 2) * 2; // last anchor, after its in-handle
      extend(out, a[0], a[1], a[0] - a[-2], a[1] - a[-1], s - L);
      continue;
    }
    int j = int(std::lower_bound(cum, cum + curveCount, s) - cum);
    j = std::min(j, curveCount - 1);
    float before = j > 0 ? cum[j - 1] : 0.f, span = cum[j] - before;
    float f = span > 0 ? (s - before) / span : 0.f;
    const float* p = w + size_t(j) * 6 + 2;
    float t = f;
    if (path.constantSpeed) {
      // Arc length inside the curve from ten chords, so equal distances map to equal steps.
      const float* c = chords(j);
      float g = f * c[10];
      int i = 1;
      while (i < 10 && c[i] < g)
        ++i;
      float chord = c[i] - c[i - 1];
      t = 0.1f * (float(i - 1) + (chord > 0 ? (g - c[i - 1]) / chord : 0.f));
    }
    if (!(t >= kEpsilon)) {
      out[0] = p[0], out[1] = p[1], out[2] = p[2] - p[0], out[3] = p[3] - p[1];
      continue;
    }
    pointAt(p, weightsAt(t), out[0], out[1]);
    if (t < 0.001f) {
      out[2] = p[2] - p[0], out[3] = p[3] - p[1];
    } else {
      float u = 1 - t, k0 = 3 * u * u, k1 = 6 * u * t, k2 = 3 * t * t;
      out[2] = k0 * (p[2] - p[0]) + k1 * (p[4] - p[2]) + k2 * (p[6] - p[4]);
      out[3] = k0 * (p[3] - p[1]) + k1 * (p[5] - p[3]) + k2 * (p[7] - p[5]);
    }
  }
  return true;
}

void PathConstraint::apply(Skeleton& sk) {
  const PathConstraintData& d = *data_;
  const Attachment* att = sk.slots()[size_t(d.targetSlot)].attachment();
  if (!att || att->type() != AttachmentType::Path) return;
  const bool old = sk.data().versionMajor == 3;
  if (old ? (mixRotate <= 0 && mixX <= 0) : (mixRotate == 0 && mixX == 0 && mixY == 0)) return;
  const auto& path = *static_cast<const PathAttachment*>(att);
  const int n = int(d.bones.size());
  if (n == 0 || path.vertexData.vertexCount < 3) return;
  auto& bones = sk.bones();
  const bool tangent = d.rotateMode == RotateMode::Tangent;
  const bool scale = d.rotateMode == RotateMode::ChainScale;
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
    std::fill(spaces_.begin() + 1, spaces_.end(), spacing);
  } else {
    float sum = 0;
    for (int i = 0; i + 1 < m; ++i) {
      float setup = bones[size_t(d.bones[size_t(i)])].data().length;
      if (setup < kEpsilon) {
        spaces_[size_t(i) + 1] = d.spacingMode == SpacingMode::Proportional || !old ? spacing : 0.f;
        continue;
      }
      float w = worldLength(i);
      if (scale) lengths_[size_t(i)] = w;
      switch (d.spacingMode) {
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
    tip = d.rotateMode == RotateMode::Chain;
  } else {
    const Bone& pb = bones[size_t(sk.slots()[size_t(d.targetSlot)].boneIndex())];
    rho *= pb.a * pb.d - pb.b * pb.c > 0 ? kDegRad : -kDegRad;
  }
  const float mx = mixX, my = old ? mixX : mixY;
  // With the whole turn mixed in, it is found from directions alone, without angles.
  const bool whole = mixRotate == 1;
  const bool offset = whole && rho != 0;
  const float rhoCos = offset ? std::cos(rho) : 1, rhoSin = offset ? std::sin(rho) : 0;
  const float* at = positions_.data();
  float qx = at[0], qy = at[1];
  for (int i = 0; i < n; ++i) {
    Bone& b = bones[size_t(d.bones[size_t(i)])];
    b.worldX += (qx - b.worldX) * mx;
    b.worldY += (qy - b.worldY) * my;
    float dx = 0, dy = 0;
    const bool hasNext = i + 1 < m;
    if (hasNext) {
      dx = at[size_t(i + 1) * 4] - qx;
      dy = at[size_t(i + 1) * 4 + 1] - qy;
      if (scale) {
        float w = lengths_[size_t(i)];
        if (w >= kEpsilon) {
          float s = (std::sqrt(dx * dx + dy * dy) / w - 1) * mixRotate + 1;
          b.a *= s;
          b.c *= s;
        }
      }
      qx += dx;
      qy += dy;
    }
    if (mixRotate > 0) {
      // Direction to turn the bone's x axis to.
      float gx = dx, gy = dy;
      if (tangent || spaces_[size_t(i) + 1] < kEpsilon) {
        const float* g = &at[size_t(tangent ? i : i + 1) * 4 + 2];
        gx = g[0], gy = g[1];
      }
      const float a = b.a, c = b.c, len = b.data().length;
      float cs, sn;
      if (whole && turnBetween(a, c, gx, gy, cs, sn)) {
        if (tip) {
          // The next bone starts at this bone's turned tip rather than at the path point.
          qx += len * (cs * a - sn * c) - dx;
          qy += len * (sn * a + cs * c) - dy;
        } else if (offset) {
          float t = cs * rhoCos - sn * rhoSin;
          sn = sn * rhoCos + cs * rhoSin, cs = t;
        }
        b.rotateWorld(cs, sn);
      } else {
        float r = std::atan2(gy, gx) - std::atan2(c, a);
        if (tip) {
          cs = std::cos(r), sn = std::sin(r);
          qx += (len * (cs * a - sn * c) - dx) * mixRotate;
          qy += (len * (sn * a + cs * c) - dy) * mixRotate;
        } else {
          r += rho;
        }
        b.rotateWorld(wrapRad(r) * mixRotate * kRadDeg);
      }
    }
    int p = b.parent();
    b.updateAppliedTransform(p < 0 ? nullptr : &bones[size_t(p)], sk.x, sk.y,
                             !sk.data().before42());
  }
}

} // namespace skel

#include "skeleton/Clipping.h"

#include "skeleton/MeshAttachment.h"
#include "skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

namespace skel {

namespace {

// > 0 when (a, b, c) turns counter-clockwise (y up).
float turn(float ax, float ay, float bx, float by, float cx, float cy) {
  return (bx - ax) * (cy - by) - (by - ay) * (cx - bx);
}

bool inTriangle(float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
  // Clockwise triangle: inside or on it when no edge has the point strictly on its left.
  return turn(ax, ay, bx, by, px, py) <= 0 && turn(bx, by, cx, cy, px, py) <= 0 &&
         turn(cx, cy, ax, ay, px, py) <= 0;
}

} // namespace

void triangulate(const std::vector<float>& polygon, std::vector<int>& out) {
  std::vector<int> idx(polygon.size() / 2);
  for (size_t i = 0; i < idx.size(); ++i)
    idx[i] = int(i);
  auto X = [&](int i) { return polygon[size_t(i) * 2]; };
  auto Y = [&](int i) { return polygon[size_t(i) * 2 + 1]; };
  auto convexAt = [&](size_t k) {
    size_t n = idx.size();
    int p = idx[(k + n - 1) % n], c = idx[k], q = idx[(k + 1) % n];
    return turn(X(p), Y(p), X(c), Y(c), X(q), Y(q)) < 0; // clockwise turn
  };
  while (idx.size() > 3) {
    const size_t n = idx.size();
    size_t ear = n;
    for (size_t k = 0; k < n && ear == n; ++k) {
      if (!convexAt(k)) continue;
      int p = idx[(k + n - 1) % n], c = idx[k], q = idx[(k + 1) % n];
      bool empty = true;
      for (size_t j = 0; j < n && empty; ++j) {
        int v = idx[j];
        if (v == p || v == c || v == q || convexAt(j)) continue;
        if (inTriangle(X(v), Y(v), X(p), Y(p), X(c), Y(c), X(q), Y(q))) empty = false;
      }
      if (empty) ear = k;
    }
    if (ear == n) {
      // Degenerate input: cut at the last convex vertex (or the first) so the loop ends.
      ear = 0;
      for (size_t k = n; k-- > 0;)
        if (convexAt(k)) {
          ear = k;
          break;
        }
    }
    out.push_back(idx[(ear + n - 1) % n]);
    out.push_back(idx[ear]);
    out.push_back(idx[(ear + 1) % n]);
    idx.erase(idx.begin() + long(ear));
  }
  if (idx.size() == 3) out.insert(out.end(), idx.begin(), idx.end());
}

void Clipper::start(const Skeleton& sk, const Slot& slot, const ClippingAttachment& clip) {
  if (active_) return;
  const int n = clip.vertexData.vertexCount;
  if (n < 3) return;
  polygon_.resize(size_t(n) * 2);
  computeWorldVertices(clip.vertexData, sk, slot, slot.deform, polygon_.data());
  for (float v : polygon_)
    if (!std::isfinite(v)) return;
  // Clockwise (y up): reverse a counter-clockwise outline.
  float area = 0;
  for (int i = 0; i < n; ++i) {
    int j = (i + 1) % n;
    area += polygon_[size_t(i) * 2] * polygon_[size_t(j) * 2 + 1] -
            polygon_[size_t(j) * 2] * polygon_[size_t(i) * 2 + 1];
  }
  if (area >= 0)
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
      std::swap(polygon_[size_t(i) * 2], polygon_[size_t(j) * 2]);
      std::swap(polygon_[size_t(i) * 2 + 1], polygon_[size_t(j) * 2 + 1]);
    }
  std::vector<int> tris;
  triangulate(polygon_, tris);
  // Triangles sharing an edge merge into one convex part while it stays convex, so each drawn
  // triangle is cut against fewer parts.
  auto P = [&](int i, int axis) { return polygon_[size_t(i) * 2 + size_t(axis)]; };
  auto convex = [&](const std::vector<int>& poly) {
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
      int a = poly[i], b = poly[(i + 1) % n], c = poly[(i + 2) % n];
      if (turn(P(a, 0), P(a, 1), P(b, 0), P(b, 1), P(c, 0), P(c, 1)) > 0) return false;
    }
    return true;
  };
  std::vector<std::vector<int>> polys;
  for (size_t t = 0; t + 2 < tris.size(); t += 3) {
    int a = tris[t], b = tris[t + 1], c = tris[t + 2];
    // Slivers cover nothing.
    if (std::fabs(turn(P(a, 0), P(a, 1), P(b, 0), P(b, 1), P(c, 0), P(c, 1))) < 1e-12f) continue;
    polys.push_back({a, b, c});
  }
  // A part with edge u -> v and one with v -> u join along it when the union is convex.
  auto tryMerge = [&](const std::vector<int>& A, const std::vector<int>& B, std::vector<int>& out) {
    const size_t na = A.size(), nb = B.size();
    for (size_t i = 0; i < na; ++i)
      for (size_t j = 0; j < nb; ++j) {
        if (A[i] != B[(j + 1) % nb] || A[(i + 1) % na] != B[j]) continue;
        out.clear();
        for (size_t k = 0; k < na; ++k) // v ... u around A
          out.push_back(A[(i + 1 + k) % na]);
        for (size_t k = 2; k < nb; ++k) // B's other corners, after u
          out.push_back(B[(j + k) % nb]);
        return convex(out);
      }
    return false;
  };
  std::vector<int> merged;
  // Merging tries every pair, so it is left out for large masks (their triangles still cover
  // the polygon exactly).
  for (bool again = polys.size() <= 64; again;) {
    again = false;
    for (size_t x = 0; x < polys.size() && !again; ++x)
      for (size_t y = x + 1; y < polys.size() && !again; ++y)
        if (tryMerge(polys[x], polys[y], merged)) {
          polys[x] = merged;
          polys.erase(polys.begin() + long(y));
          again = true;
        }
  }
  parts_.clear();
  for (const std::vector<int>& poly : polys) {
    std::vector<float> xy;
    for (int i : poly) {
      xy.push_back(P(i, 0));
      xy.push_back(P(i, 1));
    }
    parts_.push_back(std::move(xy));
  }
  active_ = true;
  endSlot_ = clip.endSlot == slot.data().index ? -1 : clip.endSlot;
}

void Clipper::endAfter(int slotIndex) {
  if (active_ && endSlot_ == slotIndex) stop();
}

void Clipper::stop() {
  active_ = false;
  parts_.clear();
}

void Clipper::clip(const float* xy, const float* uv, const uint16_t* indices, size_t indexCount,
                   std::vector<float>& outXY, std::vector<float>& outUV,
                   std::vector<uint16_t>& outIndices) {
  outXY.clear();
  outUV.clear();
  outIndices.clear();
  for (size_t t = 0; t + 2 < indexCount; t += 3) {
    const float *p0 = xy + indices[t] * 2, *p1 = xy + indices[t + 1] * 2,
                *p2 = xy + indices[t + 2] * 2;
    const float *u0 = uv + indices[t] * 2, *u1 = uv + indices[t + 1] * 2,
                *u2 = uv + indices[t + 2] * 2;
    // Barycentric weights of a point in the source triangle, for its UV.
    const float d = (p1[1] - p2[1]) * (p0[0] - p2[0]) + (p2[0] - p1[0]) * (p0[1] - p2[1]);
    const float id = d != 0 ? 1 / d : 0;
    auto emitPoint = [&](float x, float y) {
      float a = ((p1[1] - p2[1]) * (x - p2[0]) + (p2[0] - p1[0]) * (y - p2[1])) * id;
      float b = ((p2[1] - p0[1]) * (x - p2[0]) + (p0[0] - p2[0]) * (y - p2[1])) * id;
      float c = 1 - a - b;
      outXY.push_back(x);
      outXY.push_back(y);
      outUV.push_back(u0[0] * a + u1[0] * b + u2[0] * c);
      outUV.push_back(u0[1] * a + u1[1] * b + u2[1] * c);
    };
    for (const std::vector<float>& part : parts_) {
      bufA_.assign({p0[0], p0[1], p1[0], p1[1], p2[0], p2[1]});
      bool cut = false;
      const size_t edges = part.size() / 2;
      for (size_t e = 0; e < edges && !bufA_.empty(); ++e) {
        float e1x = part[e * 2], e1y = part[e * 2 + 1];
        float e2x = part[(e + 1) % edges * 2], e2y = part[(e + 1) % edges * 2 + 1];
        auto inside = [&](float x, float y) {
          return (e1x - x) * (e1y - e2y) - (e1y - y) * (e1x - e2x) > 0;
        };
        bufB_.clear();
        const size_t m = bufA_.size() / 2;
        for (size_t i = 0; i < m; ++i) {
          float ax = bufA_[i * 2], ay = bufA_[i * 2 + 1];
          float bx = bufA_[(i + 1) % m * 2], by = bufA_[(i + 1) % m * 2 + 1];
          bool ain = inside(ax, ay), bin = inside(bx, by);
          if (ain != bin) {
            // Where the outline edge crosses the clip edge's line.
            float dx = bx - ax, dy = by - ay, ex = e2x - e1x, ey = e2y - e1y;
            float den = dx * ey - dy * ex;
            float s = den != 0 ? ((e1x - ax) * ey - (e1y - ay) * ex) / den : 0;
            bufB_.push_back(ax + dx * s);
            bufB_.push_back(ay + dy * s);
            cut = true;
          } else if (!ain) {
            cut = true;
          }
          if (bin) {
            bufB_.push_back(bx);
            bufB_.push_back(by);
          }
        }
        std::swap(bufA_, bufB_);
      }
      if (bufA_.size() < 6) continue; // misses this part
      const size_t m = bufA_.size() / 2;
      if (outXY.size() / 2 + m > 65535) return; // the 16-bit index range is full
      const uint16_t base = uint16_t(outXY.size() / 2);
      if (!cut) {
        // Wholly inside: the triangle as it is, and no other part can add to it.
        emitPoint(p0[0], p0[1]);
        emitPoint(p1[0], p1[1]);
        emitPoint(p2[0], p2[1]);
        outIndices.insert(outIndices.end(), {base, uint16_t(base + 1), uint16_t(base + 2)});
        break;
      }
      for (size_t i = 0; i < m; ++i)
        emitPoint(bufA_[i * 2], bufA_[i * 2 + 1]);
      for (size_t i = 1; i + 1 < m; ++i)
        outIndices.insert(outIndices.end(), {base, uint16_t(base + i), uint16_t(base + i + 1)});
    }
  }
}

} // namespace skel

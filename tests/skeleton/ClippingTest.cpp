// Clipping attachments in the draw data: a concave mask over a region, where clipping ends,
// UVs of cut vertices, and the triangulation of the mask.
#include "SkelTestUtil.h"

#include <cmath>

using namespace skeltest;

namespace {

// The square [-20, 20]^2 without its top-right quarter, counter-clockwise; `pic` is the quad
// [-10, 10]^2 and `after` the same 40 to the right. END is the clip's end field.
const char* kClip = R"({"skeleton":{"spine":"VERSION"},
"bones":[{"name":"root"}],
"slots":[{"name":"mask","bone":"root","attachment":"mask"},{"name":"pic","bone":"root","attachment":"pic"},
 {"name":"after","bone":"root","attachment":"pic"}],
"skins":[{"name":"default","attachments":{
 "mask":{"mask":{"type":"clipping" END,"vertexCount":6,"vertices":[-20,-20,20,-20,20,0,0,0,0,20,-20,20]}},
 "pic":{"pic":{"width":20,"height":20}},"after":{"pic":{"x":40,"width":20,"height":20}}}}]})";

// The region fills the page's top-left 20 of 64 pixels, so u and v run from 0 to 0.3125.
const char* kAtlas = "clip.png\nsize: 64, 64\nfilter: Linear, Linear\npic\nbounds: 0, 0, 20, 20\n";

// `end` brings its own leading comma, so an empty string leaves valid JSON without an end field.
std::string clipDoc(const char* version, const char* end) {
  std::string s = kClip;
  s.replace(s.find("VERSION"), 7, version);
  s.replace(s.find(" END"), 4, end);
  return s;
}

// `item` is null when the slot drew nothing. It points into the draw data and is valid only as
// long as that is neither rebuilt nor destroyed.
struct Drawn {
  float area = 0;
  const skel::DrawItem* item = nullptr;
};

// Adds up the areas of the slot's triangles regardless of their winding. Overlapping triangles
// count twice, so an exact total speaks against both gaps and overlaps.
Drawn drawnOf(const skel::DrawData& dd, const skel::Skeleton& sk, const char* slot) {
  Drawn out;
  for (const skel::DrawItem& it : dd.items)
    if (it.slot == sk.data().findSlot(slot)) {
      out.item = &it;
      for (uint32_t i = 0; i < it.indexCount; i += 3) {
        // Indices count from the item's first vertex, not from the start of the shared vertex
        // array.
        const skel::DrawVertex* v[3];
        for (int k = 0; k < 3; ++k)
          v[k] = &dd.vertices[it.firstVertex + dd.indices[it.firstIndex + i + uint32_t(k)]];
        out.area += std::fabs((v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) -
                              (v[2]->x - v[0]->x) * (v[1]->y - v[0]->y)) /
                    2;
      }
    }
  return out;
}

// True when the point lies strictly inside one triangle of either winding. A point on an edge
// counts as outside, so test points must keep away from places where triangles meet.
bool covers(const skel::DrawData& dd, const skel::DrawItem& it, float x, float y) {
  for (uint32_t i = 0; i < it.indexCount; i += 3) {
    const skel::DrawVertex* v[3];
    for (int k = 0; k < 3; ++k)
      v[k] = &dd.vertices[it.firstVertex + dd.indices[it.firstIndex + i + uint32_t(k)]];
    float s[3];
    for (int k = 0; k < 3; ++k) {
      const skel::DrawVertex *a = v[k], *b = v[(k + 1) % 3];
      // The sign tells on which side of the edge from `a` to `b` the point lies.
      s[k] = (b->x - a->x) * (y - a->y) - (b->y - a->y) * (x - a->x);
    }
    if ((s[0] > 0 && s[1] > 0 && s[2] > 0) || (s[0] < 0 && s[1] < 0 && s[2] < 0)) return true;
  }
  return false;
}

TEST(Clipping, ConcaveMaskCutsTheRegionUntilItsEndSlot) {
  std::string error;
  auto atlas = skel::Atlas::parse(kAtlas, &error);
  ASSERT_TRUE(atlas) << error;
  struct Case {
    const char* version;
    const char* end;
    float afterArea;
  };
  // Ending at `pic` leaves `after` whole, 20 x 20 = 400. With no end, or with the mask's own slot
  // as the end, clipping goes on to the last slot, and `after`, at x 30 to 50, lies wholly outside
  // the mask.
  const Case cases[] = {{"4.1.17", R"(,"end":"pic")", 400},
                        {"3.8.99", R"(,"end":"pic")", 400},
                        {"4.1.17", "", 0},
                        {"4.1.17", R"(,"end":"mask")", 0}};
  for (const Case& c : cases) {
    skel::LoadResult r = skel::loadSkeletonData(clipDoc(c.version, c.end), atlas);
    ASSERT_TRUE(r) << r.error;
    skel::Skeleton sk(r.data);
    sk.updateWorldTransform();
    skel::DrawData dd;
    dd.build(sk);
    std::string what = std::string(c.version) + c.end;
    Drawn pic = drawnOf(dd, sk, "pic");
    ASSERT_TRUE(pic.item) << what;
    // The quad's 400 less its top-right 10 x 10.
    EXPECT_NEAR(pic.area, 300, 1e-3) << what;
    // Points a little off the diagonals, where cut triangles may meet.
    EXPECT_TRUE(covers(dd, *pic.item, -5, 4)) << what;
    EXPECT_TRUE(covers(dd, *pic.item, -4, -5)) << what;
    EXPECT_TRUE(covers(dd, *pic.item, 5, -4)) << what;
    // Lies in the quarter that the mask leaves out.
    EXPECT_FALSE(covers(dd, *pic.item, 5, 5)) << what;
    // Cut vertices take their UVs from where they lie in the source triangle.
    for (uint32_t i = 0; i < pic.item->vertexCount; ++i) {
      const skel::DrawVertex& v = dd.vertices[pic.item->firstVertex + i];
      // u is 0 at x = -10 and 20/64 = 0.3125 at x = 10, so the middle is 0.15625. v runs the other
      // way, because y points up and v down.
      EXPECT_NEAR(v.u, 0.15625f + v.x / 64, 1e-4) << what;
      EXPECT_NEAR(v.v, 0.15625f - v.y / 64, 1e-4) << what;
    }
    Drawn after = drawnOf(dd, sk, "after");
    EXPECT_NEAR(after.area, c.afterArea, 1e-3) << what;
    // A slot that is clipped away completely gets no item at all, not an empty one.
    EXPECT_EQ(after.item != nullptr, c.afterArea > 0) << what;
    EXPECT_EQ(drawnOf(dd, sk, "mask").item, nullptr); // the mask itself draws nothing
    // Bounds ignore clipping.
    skel::Bounds b = skel::computeBounds(sk);
    // The mask reaches to -20, so -10 also shows that the mask itself is not counted.
    EXPECT_FLOAT_EQ(b.minX, -10);
    EXPECT_FLOAT_EQ(b.maxY, 10);
  }
}

TEST(Clipping, TriangulationCoversConcavePolygonsExactly) {
  // Clockwise polygons (y up): an L, a comb with two notches, and a square with collinear points.
  const std::vector<std::pair<std::vector<float>, float>> shapes = {
      {{-20, -20, -20, 20, 0, 20, 0, 0, 20, 0, 20, -20}, 1200},
      {{0, 0, 0, 10, 2, 10, 2, 2, 4, 2, 4, 10, 6, 10, 6, 0}, 44},
      {{0, 0, 0, 5, 0, 10, 10, 10, 10, 0, 5, 0}, 100},
  };
  for (const auto& [poly, area] : shapes) {
    std::vector<int> tris;
    skel::triangulate(poly, tris);
    // A polygon of n points gives n - 2 triangles: the L with 6 points gives 4, so 12 indices.
    ASSERT_EQ(tris.size(), (poly.size() / 2 - 2) * 3);
    float sum = 0;
    for (size_t t = 0; t < tris.size(); t += 3) {
      auto X = [&](int i) { return poly[size_t(tris[t + size_t(i)]) * 2]; };
      auto Y = [&](int i) { return poly[size_t(tris[t + size_t(i)]) * 2 + 1]; };
      sum += std::fabs((X(1) - X(0)) * (Y(2) - Y(0)) - (X(2) - X(0)) * (Y(1) - Y(0))) / 2;
    }
    // A triangle laid across a notch would make the sum too large. For the comb, 6 x 10 less a
    // notch of 2 x 8 is 44.
    EXPECT_NEAR(sum, area, 1e-3);
  }
}

TEST(Clipping, TheMaskIsCutIntoFewConvexClockwiseParts) {
  skel::LoadResult r = loadText(clipDoc("4.1.17", ""));
  ASSERT_TRUE(r) << r.error;
  skel::Skeleton sk(r.data);
  sk.updateWorldTransform();
  const skel::Slot& slot = *sk.findSlot("mask");
  skel::Clipper clipper;
  // The cast holds because the document gives this slot a clipping attachment.
  clipper.start(sk, slot, *static_cast<const skel::ClippingAttachment*>(slot.attachment()));
  ASSERT_TRUE(clipper.active());
  // The L of three squares: two convex parts, as fans of its triangles.
  EXPECT_EQ(clipper.parts().size(), 2u);
  float area = 0;
  for (const std::vector<float>& p : clipper.parts()) {
    const size_t n = p.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      size_t j = (i + 1) % n, k = (i + 2) % n;
      // Cross product of two neighbouring edges. With y up it is negative for a clockwise turn and
      // 0 for a straight corner.
      float turn = (p[j * 2] - p[i * 2]) * (p[k * 2 + 1] - p[j * 2 + 1]) -
                   (p[j * 2 + 1] - p[i * 2 + 1]) * (p[k * 2] - p[j * 2]);
      EXPECT_LE(turn, 1e-4f); // clockwise or straight at every corner: convex
      // The shoelace formula is negative for clockwise polygons, so it is subtracted to give a
      // positive area.
      area -= (p[i * 2] * p[j * 2 + 1] - p[j * 2] * p[i * 2 + 1]) / 2;
    }
  }
  // 40 x 40 less the missing 20 x 20. The mask is written counter-clockwise, so the clipper has
  // turned it round.
  EXPECT_NEAR(area, 1200, 1e-3);
}

TEST(Clipping, AHugeMaskIsLeftOutWithAWarning) {
  // 300 points on a circle of radius 30, in place of the 6 points of the L.
  std::string verts;
  for (int i = 0; i < 300; ++i) {
    float a = float(i) * 6.2831853f / 300;
    verts +=
        (i ? "," : "") + std::to_string(std::cos(a) * 30) + "," + std::to_string(std::sin(a) * 30);
  }
  std::string json = clipDoc("4.1.17", "");
  // Replaces the text from the vertex count up to and including the bracket that closes the vertex
  // list.
  size_t at = json.find(R"("vertexCount":6,"vertices":[)");
  size_t end = json.find(']', at);
  json.replace(at, end - at + 1, R"("vertexCount":300,"vertices":[)" + verts + "]");
  skel::LoadResult r = loadText(json);
  ASSERT_TRUE(r) << r.error;
  // Too many points are not a load error: the skeleton loads, and the mask is dropped with a
  // warning.
  ASSERT_FALSE(r.warnings.empty());
  EXPECT_NE(r.warnings[0].find("too large"), std::string::npos);
  skel::Skeleton sk(r.data);
  sk.updateWorldTransform();
  EXPECT_EQ(sk.findSlot("mask")->attachment(), nullptr);
  skel::DrawData dd;
  dd.build(sk);
  EXPECT_NEAR(drawnOf(dd, sk, "pic").area, 400, 1e-3); // drawn unclipped
}

TEST(Clipping, DrawOrderDecidesWhatIsClipped) {
  // With the mask drawn last, nothing comes after it and nothing is clipped.
  skel::LoadResult r = loadText(clipDoc("4.1.17", ""));
  ASSERT_TRUE(r) << r.error;
  skel::Skeleton sk(r.data);
  // Slot indices: `pic`, `after`, then the mask. In the setup order the same document cuts `pic`
  // to 300 and leaves nothing of `after`.
  sk.drawOrder() = {1, 2, 0};
  sk.updateWorldTransform();
  skel::DrawData dd;
  dd.build(sk);
  EXPECT_NEAR(drawnOf(dd, sk, "pic").area, 400, 1e-3);
  EXPECT_NEAR(drawnOf(dd, sk, "after").area, 400, 1e-3);
}

} // namespace

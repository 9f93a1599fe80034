// The reference fixtures in both versions and with both atlas layouts: world vertices at and
// between keys (linear, stepped and sampled Bezier segments), UVs, bounds.
#include "SkelTestUtil.h"

#include <cctype>
#include <ostream>
#include <string>

using namespace skeltest;

namespace {

// Holds the skeleton loader to one set of expected numbers whichever fixture pair it reads, then
// checks atlas placement, atlas parsing and weighted vertices on inline text. The parameterized
// tests load a pair through loadFixture, build a Skeleton on the data, pose it and compare
// corners, rotation or bounds within a tolerance. World positions depend on the bone transforms,
// so poseAt or updateWorldTransform has to run before corners, bounds or vertices are read. The
// expected values do not vary with the pair, so a difference between formats fails in some
// instances only.
struct Pair {
  const char* json;
  const char* atlas;
};
// Failure messages and test names show the fixture's file, not its bytes.
void PrintTo(const Pair& p, std::ostream* os) { *os << p.json << " + " << p.atlas; }
// GoogleTest accepts only letters, digits and underscores here, and names must be unique within
// the suite. The first pair becomes "fixture_4x_json_fixture_4x_atlas"; two pairs that differ only
// in punctuation would collide.
std::string pairName(const ::testing::TestParamInfo<Pair>& info) {
  std::string name = std::string(info.param.json) + "_" + info.param.atlas;
  // The cast to unsigned char matters because std::isalnum is undefined for negative char values.
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}
// The last two pairs cross the versions, so skeleton format and atlas format are shown to be
// independent of each other.
const Pair kPairs[] = {{"fixture-4x.json", "fixture-4x.atlas"},
                       {"fixture-38.json", "fixture-38.atlas"},
                       {"fixture-4x.json", "fixture-38.atlas"},
                       {"fixture-38.json", "fixture-4x.atlas"}};

class Fixture : public ::testing::TestWithParam<Pair> {};

// v holds four x,y corners: lower left, upper left, upper right, lower right, as they lie in the
// setup pose.
struct Case {
  const char* anim; // null = setup pose
  bool loop;
  float t;
  float v[8];
};
// At 0.25 Idle adds 5 degrees and 2 units of y to a body at (0, 20). The corner (-50, 40) lies at
// (-50, 20) from it, turns to (-51.5528, 15.5661), and ends at y 15.5661 + 20 + 2 = 37.5661. Idle
// lasts 1 s, so 1.25 wraps to 0.25. Tap lasts 0.3 s and does not loop, so 5.0 holds the end pose.
const Case kCases[] = {
    {nullptr, false, 0, {-50, 40, -50, 100, 50, 100, 50, 40}},
    {"Idle",
     true,
     0.25f,
     {-51.5528f, 37.5661f, -56.7822f, 97.3378f, 42.8373f, 106.0534f, 48.0666f, 46.2817f}},
    {"Idle",
     true,
     0.75f,
     {-51.5528f, 37.5661f, -56.7822f, 97.3378f, 42.8373f, 106.0534f, 48.0666f, 46.2817f}},
    {"Idle",
     true,
     1.25f,
     {-51.5528f, 37.5661f, -56.7822f, 97.3378f, 42.8373f, 106.0534f, 48.0666f, 46.2817f}},
    {"Idle",
     true,
     0.1f,
     {-50.4412f, 39.6596f, -51.8035f, 99.6442f, 48.1708f, 101.9146f, 49.5330f, 41.9301f}},
    {"Tap",
     false,
     0.05f,
     {-46.9617f, 52.3552f, -39.1301f, 111.8419f, 60.0143f, 98.7893f, 52.1828f, 39.3026f}},
    {"Tap",
     false,
     0.2f,
     {-43.1199f, 59.7595f, -27.5908f, 117.7150f, 69.0018f, 91.8331f, 53.4727f, 33.8776f}},
    {"Tap", false, 0.3f, {-50, 43, -50, 103, 50, 103, 50, 43}},
    {"Tap", false, 5.0f, {-50, 43, -50, 103, 50, 103, 50, 43}},
};

TEST_P(Fixture, WorldVerticesAtKnownTimes) {
  auto data = loadFixture(GetParam().json, GetParam().atlas);
  ASSERT_TRUE(data);
  for (const Case& c : kCases) {
    // A new skeleton for each case keeps one pose from leaking into the next.
    skel::Skeleton sk(data);
    if (c.anim)
      poseAt(sk, c.anim, c.loop, c.t);
    else
      sk.updateWorldTransform();
    auto v = regionCorners(sk, "body");
    for (int i = 0; i < 8; ++i)
      EXPECT_NEAR(v[size_t(i)], c.v[i], 2e-3)
          << (c.anim ? c.anim : "setup") << " t=" << c.t << " i=" << i;
  }
}

TEST_P(Fixture, SampledBezierValues) {
  auto data = loadFixture(GetParam().json, GetParam().atlas);
  ASSERT_TRUE(data);
  // Rotation offsets on the eased segment, as nine-sample playback gives them.
  const std::pair<float, float> samples[] = {
      {0.05f, 0.42553f}, {0.1f, 1.30097f}, {0.25f, 5.0f}, {0.4f, 8.69903f}};
  for (auto [t, deg] : samples) {
    skel::Skeleton sk(data);
    poseAt(sk, "Idle", true, t);
    // Rotation keys are offsets from the setup pose, so the bone's own 90 degrees are added.
    EXPECT_NEAR(sk.findBone("body")->rotation, 90 + deg, 1e-3) << t;
  }
}

TEST_P(Fixture, RegionUVsAndBounds) {
  auto data = loadFixture(GetParam().json, GetParam().atlas);
  ASSERT_TRUE(data);
  skel::Skeleton sk(data);
  sk.updateWorldTransform();
  // The cast is unchecked: slot 0 must hold a region attachment in the setup pose.
  const auto* face = static_cast<const skel::RegionAttachment*>(sk.slots()[0].attachment());
  // Same corner order as the world vertices, but v grows downwards, so the lower left corner has
  // the larger v. On a 256 by 128 page these are x 2 to 102 and y 2 to 62, a 100 by 60 region.
  const float uv[8] = {0.0078125f, 0.484375f, 0.0078125f, 0.015625f,
                       0.3984375f, 0.015625f, 0.3984375f, 0.484375f};
  for (int i = 0; i < 8; ++i)
    EXPECT_NEAR(face->uvs[i], uv[i], 1e-6);

  skel::Bounds b = skel::computeBounds(sk);
  EXPECT_NEAR(b.minX, -50, 1e-3);
  EXPECT_NEAR(b.maxX, 50, 1e-3);
  EXPECT_NEAR(b.minY, 40, 1e-3);
  EXPECT_NEAR(b.maxY, 100, 1e-3);

  // Once the quad is tilted, each limit comes from a different corner: minX from the upper left,
  // maxY from the upper right, maxX from the lower right, minY from the lower left.
  poseAt(sk, "Idle", true, 0.25f);
  b = skel::computeBounds(sk);
  EXPECT_NEAR(b.minX, -56.7822, 2e-3);
  EXPECT_NEAR(b.maxX, 48.0666, 2e-3);
  EXPECT_NEAR(b.minY, 37.5661, 2e-3);
  EXPECT_NEAR(b.maxY, 106.0534, 2e-3);
}

TEST_P(Fixture, MetadataAndAnimationsInFileOrder) {
  auto data = loadFixture(GetParam().json, GetParam().atlas);
  ASSERT_TRUE(data);
  ASSERT_EQ(data->animations.size(), 2u);
  EXPECT_EQ(data->animations[0]->name(), "Idle");
  EXPECT_FLOAT_EQ(data->animations[0]->duration(), 1.0f);
  EXPECT_EQ(data->animations[1]->name(), "Tap");
  EXPECT_FLOAT_EQ(data->animations[1]->duration(), 0.3f);
  EXPECT_EQ(data->bones.size(), 2u);
  EXPECT_FLOAT_EQ(data->width, 100);
}

// Four pairs times four TEST_P bodies give sixteen tests.
INSTANTIATE_TEST_SUITE_P(Versions, Fixture, ::testing::ValuesIn(kPairs), pairName);

TEST(FixtureForms, OldSkinsObjectAndMissingVersionLoadTheSame) {
  // [<=3.7]-style skins keyed by name, and no `spine` field: the version is sniffed.
  std::string json =
      R"({"bones":[{"name":"root"},{"name":"body","parent":"root","length":80,"rotation":90,"y":20}],)"
      R"("slots":[{"name":"body","bone":"body","attachment":"face"}],)"
      R"("skins":{"default":{"body":{"face":{"x":50,"rotation":-90,"width":100,"height":60}}}},)"
      R"("animations":{"Idle":{"bones":{"body":{"rotate":[{"curve":0.25,"c3":0.75},{"time":0.5,"angle":10},{"time":1}]}}}}})";
  auto r = loadText(json);
  ASSERT_TRUE(r) << r.error;
  skel::Skeleton sk(r.data);
  poseAt(sk, "Idle", true, 0.1f);
  // The curve is sampled, not solved exactly. At 0.1 s, a fifth of the segment, playback lies
  // between samples (0.176, 0.104) and (0.279, 0.216), which gives 0.130097 of 10 degrees. The
  // exact curve gives about 0.128, outside the tolerance.
  EXPECT_NEAR(sk.findBone("body")->rotation, 91.30097f, 1e-3);
  ASSERT_NE(sk.slots()[0].attachment(), nullptr);
}

// A stripped, rotated region: quad corners and UVs (both atlas layouts).
TEST(AtlasRegion, RotatedStrippedRegionPlacesQuadAndUVs) {
  const char* legacy =
      "\npage.png\nsize: 128,128\nimg\n  rotate: true\n  xy: 10, 20\n  size: 32, 24\n"
      "  orig: 40, 30\n  offset: 3, 2\n  index: -1\n";
  const char* modern =
      "page.png\nsize: 128, 128\nimg\nbounds: 10, 20, 32, 24\noffsets: 3, 2, 40, 30\nrotate: 90\n";
  for (const char* text : {legacy, modern}) {
    std::string err;
    auto atlas = skel::Atlas::parse(text, &err);
    ASSERT_TRUE(atlas) << err;
    const skel::AtlasRegion* r = atlas->findRegion("img");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->degrees, 90);
    skel::RegionAttachment a("img");
    // Width and height equal the untrimmed size of 40 by 30, so one atlas pixel is one unit.
    a.width = 40;
    a.height = 30;
    a.placeInAtlas(r, &atlas->pages()[0]);
    // The untrimmed quad is centred on the origin. Left is -20 + 3 = -17 and bottom -15 + 2 = -13;
    // adding the trimmed 32 by 24 gives right 15 and top 11.
    const float quad[8] = {-17, -13, -17, 11, 15, 11, 15, -13};
    // Turned by 90 degrees, the 32 by 24 region covers 24 by 32 pixels on the page: x 10 to 34, y
    // 20 to 52.
    const float uv[8] = {34 / 128.f, 52 / 128.f, 10 / 128.f, 52 / 128.f,
                         10 / 128.f, 20 / 128.f, 34 / 128.f, 20 / 128.f};
    for (int i = 0; i < 8; ++i) {
      EXPECT_NEAR(a.offsets[i], quad[i], 1e-4) << i;
      EXPECT_NEAR(a.uvs[i], uv[i], 1e-6) << i;
    }
  }
}

TEST(AtlasParse, PagesRegionsCrlfAndPma) {
  std::string err;
  auto atlas =
      skel::Atlas::parse("a.png\r\nsize: 64, 32\r\npma: true\r\nx\r\nbounds: 1, 2, 3, 4\r\n\r\n"
                         "b.png\r\nsize: 16,16\r\ny\r\nbounds: 0,0,8,8\r\n",
                         &err);
  ASSERT_TRUE(atlas) << err;
  ASSERT_EQ(atlas->pages().size(), 2u);
  EXPECT_TRUE(atlas->pages()[0].pma);
  // The pma flag belongs to its page and must not carry over to the next one.
  EXPECT_FALSE(atlas->pages()[1].pma);
  EXPECT_EQ(atlas->findRegion("y")->page, 1);
  // Without offsets the original size falls back to the packed size, here 3.
  EXPECT_EQ(atlas->findRegion("x")->originalWidth, 3);
}

// Weighted vertex: two influences on root and body in the setup pose.
TEST(MeshVertices, WeightedVertexBlendsBones) {
  std::string json =
      R"({"skeleton":{"spine":"4.1.17"},"bones":[{"name":"root"},{"name":"body","parent":"root","rotation":90,"y":20}],)"
      R"("slots":[{"name":"s","bone":"body","attachment":"m"}],)"
      R"("skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh","uvs":[0,0],"triangles":[],)"
      R"("vertices":[2,0,10,0,0.5,1,0,5,0.5]}}}}]})";
  auto r = loadText(json);
  ASSERT_TRUE(r) << r.error;
  skel::Skeleton sk(r.data);
  sk.updateWorldTransform();
  const auto* m = static_cast<const skel::MeshAttachment*>(sk.slots()[0].attachment());
  // Room for one vertex: computeWorldVertices writes an x,y pair per vertex, and the two uvs
  // values make one.
  float out[2];
  m->computeWorldVertices(sk, sk.slots()[0], out);
  // The list reads as a count of 2, then bone, x, y, weight for each. Root gives (10, 0); body,
  // turned 90 degrees at y 20, takes (0, 5) to (-5, 20). Half of each adds up to (2.5, 10).
  EXPECT_NEAR(out[0], 2.5f, 1e-4);
  EXPECT_NEAR(out[1], 10.f, 1e-4);
}

} // namespace

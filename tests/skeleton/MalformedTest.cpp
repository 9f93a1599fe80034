// Bad input gives an error (or leaves an attachment out), never a crash or a hang.
#include "SkelTestUtil.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

using namespace skeltest;

namespace {

// Feeds broken, cut off, oversized and extreme text to the skeleton and atlas loaders and checks
// how they report it. Fatal problems must give a false result with an error text, while a region
// absent from the atlas only gives a warning and an empty slot. Raw fixture bytes serve the tests
// that cut or cap a real file, and doc() wraps a fragment in a valid header and bones so that the
// fragment is what the loader judges. The last tests go past loading and run playback or inspect
// the loaded data.
std::string readFixture(const std::string& name) {
  std::ifstream in(fixture(name), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A bare member without outer braces, ready to be joined into a larger object. It defines two
// bones, so valid bone indices are 0 and 1.
const char* kBones = R"("bones":[{"name":"root"},{"name":"b","parent":"root"}])";

// rest must be empty or begin with a comma, since it directly follows the bones array.
std::string doc(const std::string& rest) {
  return std::string("{\"skeleton\":{\"spine\":\"4.1.17\"},") + kBones + rest + "}";
}

TEST(Malformed, EachCaseGivesAnErrorNamingTheProblem) {
  struct Case {
    std::string json;
    const char* expect; // part of the error text
  };
  // Parents must be listed before their children, so a bone that is its own parent and the b/c
  // cycle both end as "unknown parent". 1e300 fits a double but not a float and is out of range;
  // 1e999 overflows even a double and is refused as JSON. In the meshes, index 7 exceeds three
  // vertices, bone 9 exceeds two bones, and 1e6 influences cannot fit in five numbers. An offset
  // of 5 has nowhere to go with one slot.
  const Case cases[] = {
      {"", "bad JSON"},
      {"[1,2]", "expected an object"},
      {R"({"bones":[]})", "no bones"},
      {R"({"slots":[]})", "no bones"},
      {R"({"bones":[{"name":"a","parent":"a"}]})", "unknown parent"},
      {R"({"bones":[{"name":"a"},{"name":"b","parent":"c"},{"name":"c","parent":"b"}]})",
       "unknown parent"},
      {R"({"bones":[{"name":"a"},{"name":"a","parent":"a"}]})", "duplicate bone"},
      {R"({"bones":[{"name":"a"},{"name":"b"}]})", "only the first bone"},
      {R"({"bones":[{"name":"a","x":1e300}]})", "out of range"},
      {R"({"bones":[{"name":"a","x":1e999}]})", "bad JSON"},
      {R"({"bones":[{"name":"a","x":"12"}]})", "not a number"},
      {doc(R"(,"slots":[{"name":"s","bone":"nope"}])"), "unknown bone 'nope'"},
      {doc(R"(,"slots":[{"name":"s","bone":"b","color":"zz0000ff"}])"), "bad colour"},
      {doc(R"(,"animations":{"A":{"bones":{"ghost":{"rotate":[{}]}}}})"), "unknown bone 'ghost'"},
      {doc(R"(,"animations":{"A":{"slots":{"ghost":{"attachment":[{}]}}}})"),
       "unknown slot 'ghost'"},
      {doc(R"(,"slots":[{"name":"s","bone":"b"}],"skins":[{"name":"default","attachments":{"s":{"m":)"
           R"({"type":"mesh","uvs":[0,0,1,0,1,1],"triangles":[0,1,7],"vertices":[0,0,1,0,1,1]}}}}])"),
       "triangle index out of range"},
      {doc(R"(,"slots":[{"name":"s","bone":"b"}],"skins":[{"name":"default","attachments":{"s":{"m":)"
           R"({"type":"mesh","uvs":[0,0,1,0],"triangles":[],"vertices":[1,9,0,0,1,1,0,0,0,1]}}}}])"),
       "bone index out of range"},
      {doc(R"(,"slots":[{"name":"s","bone":"b"}],"skins":[{"name":"default","attachments":{"s":{"m":)"
           R"({"type":"mesh","uvs":[0,0,1,0],"triangles":[],"vertices":[1e6,0,0,1,0]}}}}])"),
       "influence count"},
      {doc(R"(,"slots":[{"name":"s","bone":"b"}],"skins":[{"name":"default","attachments":{"s":{"l":)"
           R"({"type":"linkedmesh","parent":"nothing"}}}}])"),
       "parent mesh 'nothing' not found"},
      {doc(R"(,"slots":[{"name":"s","bone":"b"}],"animations":{"A":{"drawOrder":[{"offsets":[{"slot":"s","offset":5}]}]}})"),
       "offset"},
      {doc(R"(,"ik":[{"name":"k","bones":["b"],"target":"ghost"}])"), "unknown bone 'ghost'"},
  };
  for (const Case& c : cases) {
    skel::LoadResult r = loadText(c.json);
    EXPECT_FALSE(r) << c.json;
    // Matching a fragment leaves the rest of the message free to change.
    EXPECT_NE(r.error.find(c.expect), std::string::npos)
        << "error: " << r.error << "\nfor: " << c.json;
  }
}

TEST(Malformed, EveryTruncationOfARealFileFailsCleanly) {
  std::string full = readFixture("fixture-4x.json");
  ASSERT_FALSE(full.empty());
  // The last prefixes are left out because a cut that removes only whitespace after the closing
  // brace is still a complete document and would load.
  for (size_t n = 0; n + 2 < full.size(); ++n) {
    skel::LoadResult r = loadText(full.substr(0, n));
    EXPECT_FALSE(r) << n;
  }
  std::string atlas = readFixture("fixture-38.atlas");
  // The atlas format has no closing mark, so a cut at a line end can be valid. Only returning from
  // the call is tested.
  for (size_t n = 0; n < atlas.size(); ++n) {
    std::string err;
    skel::Atlas::parse(atlas.substr(0, n), &err); // must not crash; short prefixes may parse
  }
}

TEST(Malformed, SizeCapRefusesBeforeParsing) {
  skel::LoadOptions opt;
  // Far smaller than the fixture, so the cap must be what refuses it; the error text below
  // confirms that.
  opt.maxBytes = 64;
  skel::LoadResult r = skel::loadSkeletonData(readFixture("fixture-4x.json"), nullptr, opt);
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("too large"), std::string::npos);
  std::string err;
  // One byte over the limit, the smallest size that must be refused.
  EXPECT_FALSE(skel::Atlas::parse(std::string(skel::Atlas::kMaxBytes + 1, 'a'), &err));
}

TEST(Malformed, RegionMissingFromAtlasLeavesTheAttachmentOut) {
  std::string err;
  // The only region is called "other", so the lookup for the skeleton's "face" finds nothing.
  auto atlas = skel::Atlas::parse("hero.png\nsize: 256, 128\nother\nbounds: 0, 0, 4, 4\n", &err);
  ASSERT_TRUE(atlas) << err;
  skel::LoadResult r = skel::loadSkeletonData(readFixture("fixture-4x.json"), atlas);
  ASSERT_TRUE(r) << r.error;
  // Stops the test here if there are no warnings, because the next line indexes the first one.
  ASSERT_FALSE(r.warnings.empty());
  EXPECT_NE(r.warnings[0].find("'face' missing"), std::string::npos) << r.warnings[0];
  skel::Skeleton sk(r.data);
  EXPECT_EQ(sk.slots()[0].attachment(), nullptr);
  // A slot without an attachment must still pass through the transform update and the bounds,
  // which come back empty rather than as a box at the origin.
  sk.updateWorldTransform();
  EXPECT_TRUE(skel::computeBounds(sk).empty);
}

TEST(Malformed, AtlasErrors) {
  const char* bad[] = {
      "",                                           // no page
      "p.png\nsize: a, b\n",                        // bad page size
      "p.png\nsize: 8, 8\nr\nbounds: 1, 2, 3\n",    // too few values
      "p.png\nsize: 8, 8\nr\nxy: 99999999999, 0\n", // out of range
  };
  for (const char* text : bad) {
    std::string err;
    EXPECT_FALSE(skel::Atlas::parse(text, &err)) << text;
    EXPECT_FALSE(err.empty());
  }
}

TEST(Malformed, MissingFilesNameTheFile) {
  skel::LoadResult r = skel::loadSkeletonFiles(fixture("nope.json"), fixture("fixture-4x.atlas"));
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("nope.json"), std::string::npos);
  // This time the skeleton file exists, so the error has to come from the atlas and name that
  // file.
  r = skel::loadSkeletonFiles(fixture("fixture-4x.json"), fixture("nope.atlas"));
  EXPECT_NE(r.error.find("nope.atlas"), std::string::npos);
}

TEST(Malformed, HugeTimesAndZeroDurationsDoNotHang) {
  // Far has a single key at 1e8 seconds; Empty has no timelines, so its duration is 0.
  auto r =
      loadText(doc(R"(,"animations":{"Far":{"bones":{"b":{"rotate":[{"time":1e8,"value":5}]}}},)"
                   R"("Empty":{}})"));
  ASSERT_TRUE(r) << r.error;
  skel::Skeleton sk(r.data);
  skel::AnimationState st(r.data);
  // A looping animation of zero length has no period to wrap by, so loop handling must not divide
  // by it or step through it repeatedly.
  st.setAnimation(0, "Empty", true);
  // Fifty entries of zero length queue up behind the first, and playback has to get through them
  // to reach Far.
  for (int i = 0; i < 50; ++i)
    st.addAnimation(0, "Empty", false, 0);
  st.addAnimation(0, "Far", true, 0);
  // 1e30 is far beyond Far's duration and the range of any integer loop count, so time must not be
  // wrapped by counting loops one at a time.
  st.update(1e30f);
  st.apply(sk);
  // Comparisons with NaN are false, so a loop or range check that relies on one could fail to end
  // or let NaN into the pose. The checks below want Far still playing and a finite bone position.
  st.update(std::numeric_limits<float>::quiet_NaN());
  st.apply(sk);
  sk.updateWorldTransform();
  EXPECT_EQ(st.currentName(0), "Far");
  EXPECT_TRUE(std::isfinite(sk.bones()[1].worldX));
}

TEST(Malformed, UnknownFieldsAreSkippedAndConstraintsCounted) {
  // "mystery" is an unknown field and must be skipped along with its nested content. The empty
  // path array counts as zero constraints, and the lone key at 2 on the transform timeline sets
  // the duration of A.
  auto r = loadText(
      doc(R"(,"transform":[{"name":"t","bones":["b"],"target":"root"}],"path":[],)"
          R"("mystery":{"deep":[1,2,3]},"animations":{"A":{"transform":{"t":[{"time":2}]}}})"));
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.data->transformConstraintCount, 1);
  EXPECT_EQ(r.data->pathConstraintCount, 0);
  EXPECT_FLOAT_EQ(r.data->findAnimation("A")->duration(), 2.f);
  // Transform constraints and their timelines are applied now, so nothing is reported.
  EXPECT_TRUE(r.warnings.empty());
}

} // namespace

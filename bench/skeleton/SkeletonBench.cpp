// Speed of the skeletal runtime on a generated character: 30 bones in a chain of limbs, one
// region or mesh per bone, a dozen animations keyed on every bone with Bezier curves; and per
// frame costs of larger rigs with transform, IK, path and physics constraints, and of clipping.
#include "skeleton/Skel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// A 4.x skeleton of `bones` bones and `anims` animations of `keys` keys per timeline.
std::string makeSkeletonJson(int bones, int anims, int keys) {
  std::string j = R"({"skeleton":{"spine":"4.1.17"},"bones":[{"name":"root"})";
  // Bones 1 to 5 hang from the root and bone i from 6 on hangs from bone i - 5, which makes five
  // parallel limbs: b1, b6, b11 and so on form one. A parent is thus written before its children.
  for (int i = 1; i < bones; ++i)
    j += ",{\"name\":\"b" + std::to_string(i) + "\",\"parent\":\"" +
         (i < 6 ? std::string("root") : "b" + std::to_string(i - 5)) +
         "\",\"x\":12,\"rotation\":" + std::to_string(i * 7 % 90) + ",\"length\":20}";
  j += "],\"slots\":[";
  for (int i = 0; i < bones; ++i)
    j += std::string(i ? "," : "") + "{\"name\":\"s" + std::to_string(i) + "\",\"bone\":\"" +
         (i ? "b" + std::to_string(i) : std::string("root")) + "\",\"attachment\":\"a" +
         std::to_string(i) + "\"}";
  j += "],\"skins\":[{\"name\":\"default\",\"attachments\":{";
  for (int i = 0; i < bones; ++i) {
    j += std::string(i ? "," : "") + "\"s" + std::to_string(i) + "\":{\"a" + std::to_string(i) +
         "\":";
    // Bones 0, 3, 6 and so on get a mesh of four triangles around a centre vertex, and the rest a
    // plain region. The mesh has ten vertex numbers for ten uv numbers, which in this format marks
    // it as unweighted.
    if (i % 3 == 0)
      j +=
          R"({"type":"mesh","path":"img","uvs":[0,0,1,0,1,1,0,1,0.5,0.5],"triangles":[0,1,4,1,2,4,2,3,4,3,0,4],)"
          R"("vertices":[-10,-10,10,-10,10,10,-10,10,0,0],"hull":4})";
    else
      j += R"({"path":"img","width":24,"height":18,"x":8})";
    j += "}";
  }
  j += "}}],\"animations\":{";
  for (int a = 0; a < anims; ++a) {
    j += std::string(a ? "," : "") + "\"anim" + std::to_string(a) + "\":{\"bones\":{";
    for (int b = 0; b < bones; ++b) {
      j += std::string(b ? "," : "") + "\"" + (b ? "b" + std::to_string(b) : std::string("root")) +
           "\":{\"rotate\":[";
      for (int k = 0; k < keys; ++k) {
        // The curve holds two Bezier handles in absolute time and value, a quarter of the interval
        // in from either key. For k = 3 and b = 4 the key is at 0.3 with value 43 % 40 - 20 = -17,
        // and its handles are at 0.325 and 0.375. The value does not depend on a, so the
        // animations differ in name but not in motion.
        float t0 = k * 0.1f, t1 = t0 + 0.1f;
        j += std::string(k ? "," : "") + "{\"time\":" + std::to_string(t0) +
             ",\"value\":" + std::to_string((k * 13 + b) % 40 - 20) + ",\"curve\":[" +
             std::to_string(t0 + 0.025f) + ",0," + std::to_string(t1 - 0.025f) + ",5]}";
      }
      // The empty first key means time 0 with no offset, and the last key returns there, so a loop
      // has no jump. The key at 1 also sets the length: the rotate keys end at 0.9 for ten keys
      // and at 0.3 for four.
      j += "],\"translate\":[{},{\"time\":0.5,\"x\":3,\"y\":-2},{\"time\":1}]}";
    }
    j += "}}";
  }
  j += "}}";
  return j;
}

// One page with a single region named img, the path that the generated regions and meshes refer
// to. The parse error text is dropped here.
std::shared_ptr<skel::Atlas> makeAtlas() {
  std::string err;
  return skel::Atlas::parse("p.png\nsize: 64, 64\nimg\nbounds: 0, 0, 32, 32\n", &err);
}

// Built on the first call and then shared by the benchmarks that use it, which call it before
// their timed loops so that loading is not measured. It holds anim0 to anim11, and the names asked
// for below must stay in that range.
std::shared_ptr<const skel::SkeletonData> character() {
  static auto data = skel::loadSkeletonData(makeSkeletonJson(30, 12, 10), makeAtlas()).data;
  return data;
}

void BM_ParseSkeleton100KB(benchmark::State& state) {
  std::string json = makeSkeletonJson(30, 10, 4);
  auto atlas = makeAtlas();
  for (auto _ : state) {
    // The result dies at the end of the iteration, so the time includes freeing the skeleton data
    // as well as parsing it. The JSON text and the atlas are made once, outside the loop.
    auto r = skel::loadSkeletonData(json, atlas);
    if (!r) state.SkipWithError(r.error.c_str());
    benchmark::DoNotOptimize(r.data);
  }
  state.counters["json_kb"] = double(json.size()) / 1024.0;
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(json.size()));
}
BENCHMARK(BM_ParseSkeleton100KB);

void BM_ApplyAndWorldPose30Bones(benchmark::State& state) {
  auto data = character();
  skel::Skeleton sk(data);
  skel::AnimationState st(data);
  st.setAnimation(0, "anim3", true);
  for (auto _ : state) {
    // The order matters: update moves the track time, apply writes the local pose for that time,
    // and the world transforms are then computed from that pose. The animation loops, so there is
    // a pose to apply however many iterations run.
    st.update(1.f / 60.f);
    st.apply(sk);
    sk.updateWorldTransform();
    benchmark::DoNotOptimize(sk.bones().back().worldX);
  }
}
BENCHMARK(BM_ApplyAndWorldPose30Bones);

void BM_Queue700Animations(benchmark::State& state) {
  auto data = character();
  for (auto _ : state) {
    // A fresh state per iteration keeps the queue from growing across iterations, so building and
    // destroying the state are timed too. The first animation takes the track and the 700 others
    // line up behind it; the item count covers those 700 alone.
    skel::AnimationState st(data);
    st.setAnimation(0, "anim0", false);
    for (int i = 0; i < 700; ++i)
      st.addAnimation(0, i % 2 ? "anim1" : "anim2", false, 0);
    benchmark::DoNotOptimize(st.queued(0));
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 700);
}
BENCHMARK(BM_Queue700Animations);

void BM_UpdateWith700Queued(benchmark::State& state) {
  auto data = character();
  skel::Skeleton sk(data);
  skel::AnimationState st(data);
  st.setAnimation(0, "anim0", true);
  // The queue is filled once, before timing, and is not topped up in the loop. World transforms
  // are left out there, so the figure is for the state's update and apply.
  for (int i = 0; i < 700; ++i)
    st.addAnimation(0, "anim1", false, 0);
  for (auto _ : state) {
    st.update(1.f / 60.f);
    st.apply(sk);
  }
}
BENCHMARK(BM_UpdateWith700Queued);

void BM_DrawData8Skeletons(benchmark::State& state) {
  auto data = character();
  std::vector<std::unique_ptr<skel::Skeleton>> sks;
  std::vector<skel::DrawData> draws(8);
  for (int i = 0; i < 8; ++i) {
    sks.push_back(std::make_unique<skel::Skeleton>(data));
    skel::AnimationState st(data);
    st.setAnimation(0, "anim" + std::to_string(i), true);
    // Skeleton i is posed 0.1 * i seconds in, from 0 to 0.7. As the animations share their keys,
    // this offset is what makes the eight poses differ. The state can go out of scope afterwards
    // because the pose stays in the skeleton.
    st.update(0.1f * float(i));
    st.apply(*sks.back());
    sks.back()->updateWorldTransform();
  }
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i)
      draws[size_t(i)].build(*sks[size_t(i)]);
    benchmark::DoNotOptimize(draws[7].vertices.data());
  }
  // Read after the loop, once build has filled the buffers. One skeleton's count times eight
  // stands for the total, since the eight share the same data.
  state.counters["vertices"] = double(draws[0].vertices.size() * 8);
}
BENCHMARK(BM_DrawData8Skeletons);

// A rig of `bones` bones in five limbs of chained bones, every bone keyed (rotate with Bezier
// curves, translate), and constraints: `transforms` world transform constraints copying part of
// one limb's bones onto another's, `iks` two-bone IK chains, `paths` path constraints moving a
// three-bone chain along a weighted path, `physics` springs on limb tips (4.2).
std::string makeRigJson(int bones, int transforms, int iks, int paths, int physics) {
  auto name = [](int i) { return i ? "b" + std::to_string(i) : std::string("root"); };
  std::string j = R"({"skeleton":{"spine":"4.2.22"},"bones":[{"name":"root"})";
  for (int i = 1; i < bones; ++i)
    j += ",{\"name\":\"b" + std::to_string(i) + "\",\"parent\":\"" + name(i < 6 ? 0 : i - 5) +
         "\",\"x\":12,\"rotation\":" + std::to_string(i * 7 % 90) + ",\"length\":20}";
  j += "],\"slots\":[{\"name\":\"track\",\"bone\":\"root\",\"attachment\":\"track\"}]";
  // One counter runs through the four constraint kinds, so no two share an order and the sequence
  // of the loops below sets the sequence of evaluation. With 8, 2, 1 and 2 constraints, transforms
  // get 0 to 7, IK 8 and 9, the path 10 and physics 11 and 12.
  int order = 0;
  std::string tc, ik, pc, ph;
  for (int c = 0; c < transforms; ++c) {
    // The remainder applies to c * 3 before 6 is added, which keeps the bone between 6 and bones -
    // 5; bones must be above 10. For c = 1 bone b9 follows b2.
    int target = 1 + c, bone = 6 + c * 3 % (bones - 10);
    tc += std::string(c ? "," : "") + "{\"name\":\"t" + std::to_string(c) +
          "\",\"order\":" + std::to_string(order++) + ",\"bones\":[\"" + name(bone) +
          "\"],\"target\":\"" + name(target) +
          "\",\"mixRotate\":0.5,\"mixX\":0.3,\"mixScaleX\":0.2,\"mixShearY\":0.1}";
  }
  for (int c = 0; c < iks; ++c) {
    // The child is five places on, which is the parent's direct child in the same limb. With 60
    // bones the chains are b48 to b53 and b53 to b58, so the second starts where the first ends. A
    // third would name a bone past the end, so iks must not exceed 2.
    int parent = bones - 12 + c * 5, child = parent + 5;
    ik += std::string(c ? "," : "") + "{\"name\":\"ik" + std::to_string(c) +
          "\",\"order\":" + std::to_string(order++) + ",\"bones\":[\"" + name(parent) + "\",\"" +
          name(child) + "\"],\"target\":\"" + name(2 + c) + "\"}";
  }
  // With 60 bones this drives b57, b58 and b59, the last bones of three limbs. b58 also belongs to
  // the second IK chain, and the path's higher order makes it act after that chain.
  for (int c = 0; c < paths; ++c)
    pc += std::string(c ? "," : "") + "{\"name\":\"p" + std::to_string(c) +
          "\",\"order\":" + std::to_string(order++) + ",\"bones\":[\"" + name(bones - 3) + "\",\"" +
          name(bones - 2) + "\",\"" + name(bones - 1) +
          "\"],\"target\":\"track\",\"rotateMode\":\"chainScale\",\"spacingMode\":\"percent\","
          "\"spacing\":0.2,\"position\":0.1}";
  for (int c = 0; c < physics; ++c)
    ph += std::string(c ? "," : "") + "{\"name\":\"ph" + std::to_string(c) +
          "\",\"order\":" + std::to_string(order++) + ",\"bone\":\"" + name(bones - 6 - c) +
          "\",\"x\":1,\"y\":1,\"rotate\":1,\"strength\":80,\"damping\":0.9}";
  j += ",\"transform\":[" + tc + "],\"ik\":[" + ik + "],\"path\":[" + pc + "],\"physics\":[" + ph +
       "]";
  // A closed path of four points weighted to two limb roots.
  j +=
      R"(,"skins":[{"name":"default","attachments":{"track":{"track":{"type":"path","closed":true,)"
      R"("lengths":[100,200,300,400],"vertexCount":12,"vertices":[)";
  // Three entries per path point: incoming handle, the point itself, outgoing handle. The four
  // points are therefore the middle columns, (0, -60), (60, 0), (0, 60) and (-60, 0).
  const float pts[12][2] = {{-20, -60}, {0, -60}, {20, -60}, {60, -20}, {60, 0},  {60, 20},
                            {20, 60},   {0, 60},  {-20, 60}, {-60, 20}, {-60, 0}, {-60, -20}};
  // A weighted vertex is a bone count followed by bone index, x, y and weight for each bone.
  // Indices 1 and 2 are b1 and b2 by their place in the bones array, and the two weights of 0.5
  // add up to 1.
  for (int v = 0; v < 12; ++v)
    j += std::string(v ? "," : "") + "2,1," + std::to_string(pts[v][0]) + "," +
         std::to_string(pts[v][1]) + ",0.5,2," + std::to_string(pts[v][0]) + "," +
         std::to_string(pts[v][1]) + ",0.5";
  j += "]}}}}],\"animations\":{\"move\":{\"bones\":{";
  for (int b = 0; b < bones; ++b) {
    j += std::string(b ? "," : "") + "\"" + name(b) + "\":{\"rotate\":[";
    for (int k = 0; k < 10; ++k) {
      float t0 = k * 0.1f, t1 = t0 + 0.1f;
      j += std::string(k ? "," : "") + "{\"time\":" + std::to_string(t0) +
           ",\"value\":" + std::to_string((k * 13 + b) % 40 - 20) + ",\"curve\":[" +
           std::to_string(t0 + 0.025f) + ",0," + std::to_string(t1 - 0.025f) + ",5]}";
    }
    j += "],\"translate\":[{},{\"time\":0.5,\"x\":3,\"y\":-2},{\"time\":1}]}";
  }
  j += "}}}}";
  return j;
}

// Per frame: state update + apply + world transform (physics stepping when `mode` is Update).
void poseRig(benchmark::State& state, const std::string& json, skel::Physics mode) {
  // No atlas is passed because the rig's one attachment is a path, which has no image.
  auto r = skel::loadSkeletonData(json, nullptr);
  if (!r) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  skel::Skeleton sk(r.data);
  skel::AnimationState st(r.data);
  st.setAnimation(0, "move", true);
  for (auto _ : state) {
    st.update(1.f / 60.f);
    // The skeleton's own clock advances by the same step as the animation state, before the world
    // transform that physics is stepped in.
    sk.update(1.f / 60.f);
    st.apply(sk);
    sk.updateWorldTransform(mode);
    benchmark::DoNotOptimize(sk.bones().back().worldX);
  }
  state.counters["bones"] = double(sk.bones().size());
  // Bones and constraints updated per frame (bones below constrained ones count again).
  std::string order = sk.updateOrder();
  // The update order is text with entries separated by spaces, so the number of entries is the
  // number of spaces plus one.
  state.counters["updates"] = double(std::count(order.begin(), order.end(), ' ') + 1);
}

void BM_Pose67BonesNoConstraints(benchmark::State& state) {
  poseRig(state, makeRigJson(67, 0, 0, 0, 0), skel::Physics::None);
}
BENCHMARK(BM_Pose67BonesNoConstraints);

// The same 67 bones as the benchmark above, so the difference between the two is the cost of the
// eight transform constraints and the bone updates they add.
void BM_Pose67Bones8Transform(benchmark::State& state) {
  poseRig(state, makeRigJson(67, 8, 0, 0, 0), skel::Physics::None);
}
BENCHMARK(BM_Pose67Bones8Transform);

void BM_Pose60Bones8Transform2Ik1Path(benchmark::State& state) {
  poseRig(state, makeRigJson(60, 8, 2, 1, 0), skel::Physics::None);
}
BENCHMARK(BM_Pose60Bones8Transform2Ik1Path);

// The previous rig plus two physics constraints, on b54 and b53. The mode has to be Update here
// for the springs to be stepped.
void BM_Pose60Bones8Transform2Ik1Path2Physics(benchmark::State& state) {
  poseRig(state, makeRigJson(60, 8, 2, 1, 2), skel::Physics::Update);
}
BENCHMARK(BM_Pose60Bones8Transform2Ik1Path2Physics);

// A 200-triangle mesh (a 10 x 10 grid) under a concave clipping mask covering part of it.
void BM_DrawDataClip200Triangles(benchmark::State& state) {
  std::string uvs, verts, tris;
  for (int y = 0; y <= 10; ++y)
    for (int x = 0; x <= 10; ++x) {
      std::string sep = uvs.empty() ? "" : ",";
      uvs += sep + std::to_string(x / 10.0) + "," + std::to_string(y / 10.0);
      verts += sep + std::to_string(x * 10 - 50) + "," + std::to_string(50 - y * 10);
    }
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      // A row has 11 vertices, so the one below is 11 further on. Cell x = 3, y = 2 has corners
      // 25, 26, 36 and 37 and gives triangles 25, 26, 36 and 26, 37, 36, both wound the same way.
      int a = y * 11 + x, b = a + 1, c = a + 11, d = c + 1;
      tris += std::string(tris.empty() ? "" : ",") + std::to_string(a) + "," + std::to_string(b) +
              "," + std::to_string(c) + "," + std::to_string(b) + "," + std::to_string(d) + "," +
              std::to_string(c);
    }
  // The mask slot comes before the grid slot because clipping affects slots drawn after it. The
  // mask is an L with its inner corner at (0, 0); its edges lie on grid lines and it covers 48 of
  // the 100 cells.
  std::string json =
      R"({"skeleton":{"spine":"4.1.17"},"bones":[{"name":"root"}],"slots":[)"
      R"({"name":"mask","bone":"root","attachment":"mask"},{"name":"grid","bone":"root","attachment":"grid"}],)"
      R"("skins":[{"name":"default","attachments":{"mask":{"mask":{"type":"clipping","vertexCount":6,)"
      R"("vertices":[-40,-40,40,-40,40,0,0,0,0,40,-40,40]}},"grid":{"grid":{"type":"mesh","path":"img",)"
      R"("uvs":[)" +
      uvs + R"(],"triangles":[)" + tris + R"(],"vertices":[)" + verts + R"(],"hull":4}}}}]})";
  auto r = skel::loadSkeletonData(json, makeAtlas());
  if (!r) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  skel::Skeleton sk(r.data);
  // One call is enough: nothing moves in the loop, so just the build with its clipping is timed.
  sk.updateWorldTransform();
  skel::DrawData dd;
  for (auto _ : state) {
    dd.build(sk);
    benchmark::DoNotOptimize(dd.vertices.data());
  }
  state.counters["triangles_out"] = double(dd.indices.size() / 3);
}
BENCHMARK(BM_DrawDataClip200Triangles);

} // namespace

BENCHMARK_MAIN();

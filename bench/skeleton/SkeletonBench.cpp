// Speed of the skeletal runtime on a generated character: 30 bones in a chain of limbs, one
// region or mesh per bone, a dozen animations keyed on every bone with Bezier curves.
#include "skeleton/Skel.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A 4.x skeleton of `bones` bones and `anims` animations of `keys` keys per timeline.
std::string makeSkeletonJson(int bones, int anims, int keys) {
  std::string j = R"({"skeleton":{"spine":"4.1.17"},"bones":[{"name":"root"})";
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
        float t0 = k * 0.1f, t1 = t0 + 0.1f;
        j += std::string(k ? "," : "") + "{\"time\":" + std::to_string(t0) +
             ",\"value\":" + std::to_string((k * 13 + b) % 40 - 20) + ",\"curve\":[" +
             std::to_string(t0 + 0.025f) + ",0," + std::to_string(t1 - 0.025f) + ",5]}";
      }
      j += "],\"translate\":[{},{\"time\":0.5,\"x\":3,\"y\":-2},{\"time\":1}]}";
    }
    j += "}}";
  }
  j += "}}";
  return j;
}

std::shared_ptr<skel::Atlas> makeAtlas() {
  std::string err;
  return skel::Atlas::parse("p.png\nsize: 64, 64\nimg\nbounds: 0, 0, 32, 32\n", &err);
}

std::shared_ptr<const skel::SkeletonData> character() {
  static auto data = skel::loadSkeletonData(makeSkeletonJson(30, 12, 10), makeAtlas()).data;
  return data;
}

void BM_ParseSkeleton100KB(benchmark::State& state) {
  std::string json = makeSkeletonJson(30, 10, 4);
  auto atlas = makeAtlas();
  for (auto _ : state) {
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
    st.update(0.1f * float(i));
    st.apply(*sks.back());
    sks.back()->updateWorldTransform();
  }
  for (auto _ : state) {
    for (int i = 0; i < 8; ++i)
      draws[size_t(i)].build(*sks[size_t(i)]);
    benchmark::DoNotOptimize(draws[7].vertices.data());
  }
  state.counters["vertices"] = double(draws[0].vertices.size() * 8);
}
BENCHMARK(BM_DrawData8Skeletons);

} // namespace

BENCHMARK_MAIN();

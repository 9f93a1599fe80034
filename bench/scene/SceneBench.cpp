// The scene core under load: one action-manager step, one touch through many listeners, one to
// ten fingers through the director's frames, and one visit of a large tree. Each fixture builds
// its scene once; the loop times only the step.
#include "engine/actions/Actions.h"
#include "engine/input/Input.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace eng;

// A back end with nothing behind it: plain nodes queue nothing, so the visit is measured alone.
class NullBackend : public RenderBackend {
public:
  const char* name() const override { return "null"; }
  SDL_Renderer* renderer() const override { return nullptr; }
  SDL_Window* window() const override { return nullptr; }
};

Scene* freshScene() {
  Director& d = Director::instance();
  d.reset();
  Scene* scene = Scene::create();
  d.runWithScene(scene);
  d.mainLoop(false);
  return scene;
}

// 10,000 nodes, each running a sequence of a move, a scale and a fade (long enough to last).
void BM_ActionManagerStep(benchmark::State& state) {
  const int nodes = int(state.range(0));
  Scene* scene = freshScene();
  for (int i = 0; i < nodes; ++i) {
    Node* n = Node::create();
    scene->addChild(n);
    n->runAction(Sequence::create(MoveBy::create(1e6f, {100, 0}), ScaleTo::create(1e6f, 2.0f),
                                  FadeTo::create(1e6f, 0)));
  }
  Director::instance().mainLoop(false);
  ActionManager& manager = Director::instance().getActionManager();
  for (auto _ : state)
    manager.update(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * nodes);
  Director::instance().reset();
}
BENCHMARK(BM_ActionManagerStep)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A touch that began over 200 scene-graph listeners, none of which claims it.
void BM_TouchThroughListeners(benchmark::State& state) {
  const int listeners = int(state.range(0));
  Scene* scene = freshScene();
  EventDispatcher& dispatcher = Director::instance().getEventDispatcher();
  int asked = 0;
  for (int i = 0; i < listeners; ++i) {
    Node* n = Node::create();
    scene->addChild(n, i % 7);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&asked](Touch*, Event*) {
      ++asked;
      return false;
    };
    dispatcher.addEventListenerWithSceneGraphPriority(l, n);
  }
  Director::instance().mainLoop(false);
  Touch touch;
  touch.setTouchInfo(0, {512, 384}, {512, 384});
  for (auto _ : state)
    dispatcher.dispatchTouch(EventDispatcher::Phase::Began, &touch, scene);
  if (asked != listeners * int(state.iterations())) state.SkipWithError("listeners not all asked");
  state.SetItemsProcessed(state.iterations() * listeners);
  Director::instance().reset();
}
BENCHMARK(BM_TouchThroughListeners)->Arg(200)->Unit(benchmark::kMicrosecond);

// One frame of the director with F fingers going down, moving and lifting on a screen of 200
// listeners (a multi-touch one at the bottom claims every finger): the director's per-finger
// work is the difference between Arg(10) and Arg(1), over nine.
void BM_FingersThroughTheDirector(benchmark::State& state) {
  const int fingers = int(state.range(0));
  Scene* scene = freshScene();
  Director& d = Director::instance();
  EventDispatcher& dispatcher = d.getEventDispatcher();
  int began = 0;
  for (int i = 0; i < 200; ++i) {
    Node* n = Node::create();
    scene->addChild(n, i == 0 ? -1 : i % 7);
    auto* l = EventListenerTouchOneByOne::create();
    l->setMultiTouch(i == 0);
    l->onTouchBegan = [&began, i](Touch*, Event*) { return i == 0 && ++began > 0; };
    l->onTouchMoved = [](Touch*, Event*) {};
    l->onTouchEnded = [](Touch*, Event*) {};
    dispatcher.addEventListenerWithSceneGraphPriority(l, n);
  }
  d.mainLoop(false);
  for (auto _ : state) {
    for (int f = 0; f < fingers; ++f)
      d.queueTouch(EventDispatcher::Phase::Began, {float(100 * f), 300}, f);
    d.mainLoop(false);
    for (int f = 0; f < fingers; ++f)
      d.queueTouch(EventDispatcher::Phase::Moved, {float(100 * f + 5), 300}, f);
    d.mainLoop(false);
    for (int f = 0; f < fingers; ++f)
      d.queueTouch(EventDispatcher::Phase::Ended, {float(100 * f + 5), 300}, f);
    d.mainLoop(false);
  }
  if (began != fingers * int(state.iterations())) state.SkipWithError("fingers not all claimed");
  state.SetItemsProcessed(state.iterations() * fingers);
  d.reset();
}
BENCHMARK(BM_FingersThroughTheDirector)->Arg(1)->Arg(10)->Unit(benchmark::kMicrosecond);

// A tree of 5,000 nodes: 100 groups of 49 children under the scene. Arg 1 moves every node
// before each visit, so every transform is recomputed; arg 0 visits a still tree.
void BM_VisitTree(benchmark::State& state) {
  const bool moving = state.range(0) != 0;
  Scene* scene = freshScene();
  std::vector<Node*> all;
  for (int g = 0; g < 100; ++g) {
    Node* group = Node::create();
    group->setPosition(float(g * 10), 0);
    group->setRotation(float(g));
    scene->addChild(group, g % 3);
    all.push_back(group);
    for (int c = 0; c < 49; ++c) {
      Node* child = Node::create();
      child->setContentSize({32, 32});
      child->setPosition(float(c), float(c * 2));
      group->addChild(child, c % 5);
      all.push_back(child);
    }
  }
  Director::instance().mainLoop(false);
  Renderer renderer(std::make_unique<NullBackend>(), 1024, 768);
  float offset = 0;
  for (auto _ : state) {
    if (moving) {
      offset += 1.0f;
      for (Node* n : all)
        n->setPositionY(offset);
    }
    scene->visit(renderer, AffineTransform::identity(), 0);
  }
  state.SetItemsProcessed(state.iterations() * int64_t(all.size() + 1));
  Director::instance().reset();
}
BENCHMARK(BM_VisitTree)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();

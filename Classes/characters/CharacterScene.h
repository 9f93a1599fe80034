// The character scene: six skeletal characters of one kind on a themed background, idling on
// their own and reacting to taps with an animation and, outside the scene's sound guard, a sound.
//
// One mechanism, many data sets: a member scene is a class of its own (its name is the node's
// type in the trace and the dump) whose constructor hands this base one SceneContent table. The
// character menu holds one scene at a time as its child with tag 500. Depends on the screen
// contract, the layout and feedback kits, the skeleton loader and the pixel hit test. Engine
// thread only; nodes belong to the scene graph.
#pragma once

#include "Classes/app/Screen.h"
#include "engine/core/Math.h"

#include <array>
#include <optional>
#include <span>
#include <string>

namespace eng {
class Sprite;
}
namespace skel {
class SkeletonNode;
}

// A decoration drawn between the background and the characters, in table order.
enum class DecorationKind { Particles, Image };
// What a decoration does once built; its random delays are drawn once, when the scene is built.
enum class Motion {
  None,
  Planet1,        // mirror-squash, pause, hop m times, pause; forever
  Planet2,        // pause, skew left, back, right, back; forever
  Planet3,        // pause, skew right, back, left, back; forever
  CloudFromLeft,  // kit::CloudDrift::FromLeft
  CloudFromRight, // kit::CloudDrift::FromRight
};

struct Decoration {
  DecorationKind kind;
  const char* file;
  eng::Vec2 pos{};        // design points, added to `fromWindow` times the window size
  eng::Vec2 fromWindow{}; // (0.5, 0.5) the window centre; (0.5, 0) the middle of its bottom
  eng::Vec2 anchor{0.5f, 0.5f};
  bool fit = false; // images: scaled per axis by the fit scale
  Motion motion = Motion::None;
};

constexpr eng::Vec2 kWindowCentre{0.5f, 0.5f};
constexpr eng::Vec2 kWindowBottom{0.5f, 0.0f};
constexpr eng::Vec2 kWindowTop{0.5f, 1.0f};

// Particles at `offset` from a point of the window (kWindowCentre, kWindowBottom, kWindowTop).
constexpr Decoration particles(const char* file, eng::Vec2 window, eng::Vec2 offset = {}) {
  return {DecorationKind::Particles, file, offset, window};
}
// An image standing on the middle of the window's bottom edge, scaled by the fit scale.
constexpr Decoration frontLayer(const char* file) {
  return {DecorationKind::Image, file, {}, kWindowBottom, {0.5f, 0}, true};
}
// A planet: anchored at its bottom, scaled by the fit scale, moving by `motion`.
constexpr Decoration planet(const char* file, eng::Vec2 pos, Motion motion) {
  return {DecorationKind::Image, file, pos, {}, {0.5f, 0}, true, motion};
}
// A drifting cloud, starting at `pos`.
constexpr Decoration cloud(const char* file, eng::Vec2 pos, Motion motion) {
  return {DecorationKind::Image, file, pos, {}, {0.5f, 0.5f}, false, motion};
}

// How a tap finds its character.
enum class HitTest {
  BoundingBox, // the character's pose box contains the touch
  Pixel,       // a drawn pixel of its hidden hit sprite lies under the touch
};

// Animations a character idles through, each entry queued behind the one before.
enum class Idle {
  AlternatingIdle2, // 500 entries: "Idle2", "Idle_EB", "Idle2", ...
  AlternatingIdle,  // 500 entries: "Idle", "Idle_EB", "Idle", ...
  Coin,             // 500 entries: "Idle" or "Idle2" (even / odd draw), "Idle_EB", ...
  LoopingIdle2,     // one entry: "Idle2", looping
};

// Character i (row i of the table, 1-based).
struct CharacterRow {
  eng::Vec2 pos;
  std::optional<eng::Vec2> tallPos{}; // replaces pos on tall screens
  std::optional<eng::Vec2> scale{};   // this character's own (x, y); a negative x mirrors it
  int z = 0;                          // added with
  std::optional<int> zLater{};        // set once all six are in, in row order
  eng::Vec2 hitShift{};               // pixel-test scenes: moves this character's hit sprite
};

struct SceneSound {
  const char* file;
  float guard; // seconds during which later taps play no sound
};

// Debug lines of the tap reaction, each a printf pattern or null: `tapped` with the character's
// index before the sound, `sound` with the sound's number when one is drawn, `tappedAfterSound`
// with the index after it.
struct TapLogs {
  const char* tapped = nullptr;
  const char* sound = nullptr;
  const char* tappedAfterSound = nullptr;
};

struct SkeletonFiles {
  const char* json;  // skeleton JSON pattern, filled with the character's index
  const char* atlas; // its atlas pattern
};

struct HitShapes {
  HitTest test = HitTest::BoundingBox;
  const char* sprite = nullptr; // pixel test: image pattern of the hit sprites
  eng::Vec2 offset{};           // pixel test: hit sprite i sits at character i's position + this
};

struct IdlePatterns {
  Idle initial = Idle::Coin;
  Idle afterTap = Idle::Coin;
};

// Everything that makes one member scene. Defaults: no decorations, scale 1, z-order 0, the
// bounding-box test, coin idles, no wide-screen rows, a 1.33 s character guard, no tap log lines.
struct SceneContent {
  const char* background;
  std::span<const Decoration> decorations{};
  SkeletonFiles skeleton;
  std::span<const CharacterRow, 6> characters;
  float scale = 1;                  // every character whose row gives none
  std::optional<float> tallScale{}; // replaces `scale` on tall screens
  HitShapes hit{};
  IdlePatterns idle{};
  std::span<const SceneSound> sounds;
  float tap2Guard = 1.33f; // the character guard before "Tap2" ("Tap" always has 1.33 s)
  bool logTouch = false;   // "Vec2(%0.2f,%0.2f)" with every touch, before the search
  TapLogs logs{};
  bool listAnimations = false; // each character's animations logged once it is made
};

class CharacterScene : public ScreenBase {
public:
  static constexpr int kCharacters = 6;
  static constexpr float kTapGuard = 1.33f;

  // The tap reaction: the first character under the touch that is not busy plays its next tap
  // animation; outside the sound guard one of the scene's sounds, drawn at random, plays too.
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

  // Index (1-6) of the first character under `point` (this layer's space) that is not busy;
  // 0 for none.
  int characterAt(eng::Vec2 point);
  // The tap reaction on character i (1-6), as if it had been hit.
  void react(int i);

  const SceneContent& content() const { return content_; }

  // The scene's background; a running action on it is the sound guard.
  eng::Sprite* background = nullptr;
  // Index 1-6 (0 unused). A character's tag says which tap comes next: 0 "Tap", 1 "Tap2".
  std::array<skel::SkeletonNode*, kCharacters + 1> characters{};
  // Pixel-test scenes only: the hit shape of character i, behind the background (z-order -1).
  std::array<eng::Sprite*, kCharacters + 1> hitSprites{};

protected:
  explicit CharacterScene(const SceneContent& content) : content_(content) {}
  bool buildScreen() override;

private:
  void buildDecoration(const Decoration& d);
  void buildCharacter(int i);
  void applyLaterZOrders();
  void buildHitSprites();
  void queueIdle(skel::SkeletonNode* character, Idle pattern);
  bool hits(int i, eng::Vec2 point);
  void playSound();

  const SceneContent& content_;
  std::string logTag_; // the member's class name
};

// The picture board: a category board of skeletal-animated items that idle in a loop and, when
// tapped, sound and play their one-shot "Tap" before idling again. One mechanism; each board is a
// table (PictureBoardTable) of what differs: background, items (skeleton, position and tall-screen
// position, mirroring and scale, z-order, first idle), drifting clouds, pop-in, the touch phase
// that reacts, whether only the first item hit reacts, sounds and busy times.
//
// An item reacts only while it runs no action: every reaction keeps it busy for its busy time, and
// an item popping in cannot be hit either. Depends on the screen contract, the layout and feedback
// kit, the skeleton loader and SoundAction. Engine thread only; nodes belong to the scene graph.
#pragma once

#include "Classes/sounds/BoardKit.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {
class Sprite;
}
namespace skel {
class SkeletonNode;
}

// What a tap on an item plays, and how long the item stays busy.
struct ItemSound {
  float parts[3] = {};      // sound actions of these lengths, one after the other (0: no more)
  unsigned times = 1;       // the whole run of parts, repeated
  bool plainEffect = false; // a plain sound effect instead (parts unused)
  float busy = 0;           // a plain delay beside the sound (0: none)
  bool busyFirst = false;   // the delay starts before the sound
};

// An item that drives off to the left, jumps beyond the right edge and drives back home, instead
// of the plain reaction. The drive is its busy time.
struct ItemDrive {
  float outSeconds, backSeconds;
  float leftOf, rightOf; // how far beyond the screen's edges (plus iphonPos) it goes
  const char* click;     // a plain effect as it sets off
  int taps;              // "Tap" is played this many times before the idle loop
};

struct PictureItem {
  const char* name = nullptr; // skeleton base name; null: the board's numbered files
  eng::Vec2 pos{};
  std::optional<eng::Vec2> tallPos{};
  eng::Vec2 scale{1, 1}; // mirrored: x -1
  int z = 0;
  const char* idle = "Idle";        // the idle loop it starts with
  const ItemSound* sound = nullptr; // null: the board's sound
  const ItemDrive* drive = nullptr; // null: the plain reaction
};

// What a board does beside the common mechanism, as flags of PictureBoardTable::traits.
enum PictureTrait : unsigned {
  kLogsAnimations = 1u << 0,    // the animation list of each item, once created
  kClouds = 1u << 1,            // two clouds drift across the sky
  kPopIn = 1u << 2,             // items grow in, five at a time
  kReactsOnTouchDown = 1u << 3, // else as the finger lifts, wherever it went down
  kFirstHitOnly = 1u << 4,      // else every item under the finger reacts
};

struct PictureBoardTable {
  board::BoardFiles files; // item: "Bird_%d" for numbered skeleton files; null: the items' names
  const char* createdLog = "Sound_Animal_%d"; // debug line at each item's creation, with i
  unsigned traits = 0;
  ItemSound sound; // what an item without its own plays
  std::span<const PictureItem> items;

  bool has(PictureTrait t) const { return (traits & t) != 0; }
};

class PictureBoard : public ScreenBase {
public:
  bool onTouchBegan(eng::Touch* touch, eng::Event* event) override;
  void onTouchEnded(eng::Touch* touch, eng::Event* event) override;

  eng::Sprite* Background = nullptr;
  std::vector<std::string> Item_Names;    // item i at i - 1; empty with numbered files
  std::vector<skel::SkeletonNode*> Items; // item i at i - 1
  eng::Sprite* Cloud_1 = nullptr;         // only on boards with clouds
  eng::Sprite* Cloud_2 = nullptr;

protected:
  explicit PictureBoard(const PictureBoardTable& table) : table_(table) {}
  bool buildScreen() override;

private:
  void buildClouds();
  skel::SkeletonNode* buildItem(int i, double popInDelay);
  // Every item under Touch_Location that is not busy reacts (only the first on some boards).
  void react();
  void playSound(skel::SkeletonNode* item, int i, const ItemSound& sound);
  void drive(skel::SkeletonNode* item, int i, const ItemDrive& drive);

  const PictureBoardTable& table_;
};

// The five boards. Each is its table; the class name is the node's type in the trace and dump.
class Animal_View final : public Screen<Animal_View, PictureBoard> {
public:
  Animal_View();
};
class Bird_View final : public Screen<Bird_View, PictureBoard> {
public:
  Bird_View();
};
class Shape_View final : public Screen<Shape_View, PictureBoard> {
public:
  Shape_View();
};
class Toy_view final : public Screen<Toy_view, PictureBoard> {
public:
  Toy_view();
};
class Vehical final : public Screen<Vehical, PictureBoard> {
public:
  Vehical();
};

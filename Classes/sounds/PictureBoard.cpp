/*
 * Shows a board of animated skeletons, with drifting clouds if the table asks for them, and
 * answers taps on them. buildScreen fills Items in table order, so item i and its row share the
 * index i - 1. Both touch handlers store the location, and the table's flags decide which of them
 * calls react. From there an item either plays its sound with one Tap animation, or drives off the
 * left side and comes back from the right with its sound running alongside.
 */
#include "Classes/sounds/PictureBoard.h"

#include "Classes/app/CloudDrift.h"
#include "Classes/app/Feedback.h"
#include "Classes/app/Globals.h"
#include "Classes/app/mHelper.h"
#include "Classes/widgets/SoundAction.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "skeleton/node/SkeletonNode.h"

namespace {

constexpr const char* kTap = "Tap";
constexpr const char* kIdle = "Idle";

// Items pop in in groups of five, 0.15 s apart, each growing for 0.2 s.
constexpr double kPopInStep = 0.15;
constexpr int kPopInGroup = 5;
constexpr float kPopInSeconds = 0.2f;

// The clouds cross the sky from the edge they start at (kit::CloudDrift).
struct CloudRow {
  const char* image;
  eng::Vec2 start;
  kit::CloudDrift drift;
  // The field that receives the sprite, so that one loop can fill differently named members.
  eng::Sprite* PictureBoard::*member;
};
constexpr CloudRow kCloudRows[] = {
    {"cow_cowcloud1.png",
     {kit::kCloudLeftX, 700},
     kit::CloudDrift::FromLeft,
     &PictureBoard::Cloud_1},
    {"cow_cloud2.png",
     {kit::kCloudRightX, 670},
     kit::CloudDrift::FromRight,
     &PictureBoard::Cloud_2},
};

// One tap: "Tap" `taps` times, then the idle loop.
void tapOnce(skel::SkeletonNode* item, int taps) {
  // Drops the endless idle loop first; otherwise the Tap would queue behind it and not start at
  // once.
  item->clearTracks();
  for (int k = 0; k < taps; ++k)
    item->addAnimation(0, kTap, false, 0);
  item->addAnimation(0, kIdle, true, 0);
}

// The sound actions of `sound` for `file`: the parts one after the other, repeated.
eng::FiniteTimeAction* soundRun(const std::string& file, const ItemSound& sound) {
  // Only parts with a positive length count, so unused entries can be 0. With two parts and times
  // = 3 the run is first, second, first, second, first, second. The result is null when no part is
  // left, which callers must test.
  std::vector<eng::FiniteTimeAction*> parts;
  for (float seconds : sound.parts)
    if (seconds > 0) parts.push_back(SoundAction::create(file, seconds));
  if (parts.empty()) return nullptr;
  eng::FiniteTimeAction* run = parts.size() == 1 ? parts.front() : eng::Sequence::create(parts);
  if (sound.times > 1) run = eng::Repeat::create(run, sound.times);
  return run;
}

} // namespace

bool PictureBoard::buildScreen() {
  board::addBackground(this, &PictureBoard::Background, table_.files.background);
  if (table_.has(kClouds)) buildClouds();
  double popInDelay = kPopInStep;
  for (int i = 1; i <= int(table_.items.size()); ++i) {
    // Stored even when null: skipping a failed item would shift the later ones away from their
    // table rows.
    Items.push_back(buildItem(i, popInDelay));
    // Items 1 to 5 wait 0.15 s, items 6 to 10 wait 0.3 s, and so on.
    if (i % kPopInGroup == 0) popInDelay += kPopInStep;
  }
  return true;
}

void PictureBoard::buildClouds() {
  for (const CloudRow& c : kCloudRows) {
    eng::Sprite* cloud = eng::Sprite::create(c.image);
    // The cloud's member is then left as it was, and the other cloud is still built.
    if (!cloud) continue;
    cloud->setPosition(c.start);
    addChild(cloud, 0);
    this->*c.member = cloud;
    cloud->runAction(kit::cloudDrift(c.drift, c.start.y));
  }
}

skel::SkeletonNode* PictureBoard::buildItem(int i, double popInDelay) {
  const PictureItem& row = table_.items[size_t(i - 1)];
  // createdLog is itself the format and gets one int, so a table's text must suit that argument.
  ENG_LOGD(table_.files.logTag, table_.createdLog, i);
  std::string base;
  if (table_.files.item) {
    base = eng::format(table_.files.item, i);
  } else {
    base = row.name;
    // Added before loading, so a skeleton that fails still has its name here and Item_Names stays
    // in step with Items.
    Item_Names.push_back(base);
  }
  skel::SkeletonNode* item = mHelper::createAnimation(base + ".json", base + ".atlas", 1.0f);
  if (!item) return nullptr;
  item->setPosition(kit::tallAware(row.pos, row.tallPos));
  addChild(item, row.z);
  if (table_.has(kPopIn)) {
    eng::Vec2 fit = fitScale();
    // Hidden until its group's delay is over. The growth ends at the row's own scale times the fit
    // scale: 0.5 and 1.2 would give 0.6.
    item->setScale(0);
    item->runAction(eng::Sequence::create(
        eng::DelayTime::create(float(popInDelay)),
        eng::ScaleTo::create(kPopInSeconds, row.scale.x * fit.x, row.scale.y * fit.y)));
  } else {
    item->setScale(row.scale.x, row.scale.y);
  }
  if (table_.has(kLogsAnimations)) mHelper::printAllAnimation(item);
  item->addAnimation(0, row.idle, true, 0);
  return item;
}

bool PictureBoard::onTouchBegan(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  if (table_.has(kReactsOnTouchDown)) react();
  // Claims the touch; without true the matching onTouchEnded would not be delivered.
  return true;
}

void PictureBoard::onTouchEnded(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  // The opposite test to the one in onTouchBegan, so a touch makes the board react once, at the
  // press or at the lift.
  if (!table_.has(kReactsOnTouchDown)) react();
}

void PictureBoard::react() {
  for (int i = 1; i <= int(Items.size()); ++i) {
    skel::SkeletonNode* item = Items[size_t(i - 1)];
    // Null marks a skeleton that failed to load. Passing over busy items keeps a second tap from
    // restarting an answer in progress.
    if (!item || kit::isBusy(item) || !item->getBoundingBox().containsPoint(Touch_Location))
      continue;
    ENG_LOGD(table_.files.logTag, "%d", i);
    const PictureItem& row = table_.items[size_t(i - 1)];
    if (row.drive) {
      drive(item, i, *row.drive);
    } else {
      // A row's own sound takes precedence over the table's common one.
      playSound(item, i, row.sound ? *row.sound : table_.sound);
      tapOnce(item, 1);
    }
    // Where items overlap, the one with the lowest number answers alone; without the flag each
    // idle item under the finger does.
    if (table_.has(kFirstHitOnly)) return;
  }
}

void PictureBoard::playSound(skel::SkeletonNode* item, int i, const ItemSound& sound) {
  std::string file = eng::format(table_.files.sound, i);
  // With busyFirst the guard precedes the sound and is set whatever its length; otherwise it
  // follows the sound and is left out when busy is not positive.
  if (sound.busyFirst) kit::guard(item, sound.busy);
  // A plain effect ignores the sound's parts and times; those matter only to soundRun.
  if (sound.plainEffect)
    eng::audio::playEffect(file);
  else if (eng::FiniteTimeAction* run = soundRun(file, sound))
    item->runAction(run);
  if (!sound.busyFirst && sound.busy > 0) kit::guard(item, sound.busy);
}

void PictureBoard::drive(skel::SkeletonNode* item, int i, const ItemDrive& drive) {
  const PictureItem& row = table_.items[size_t(i - 1)];
  eng::audio::playEffect(drive.click);
  float y = item->getPositionY();
  float width = eng::Director::instance().getWinSize().width;
  // Taken from the table and not from the node, so each drive ends at the layout position.
  float home = kit::tallAware(row.pos, row.tallPos).x;
  // The middle move takes no time: it carries the item from beyond the left edge to beyond the
  // right one while it is out of view. With width 1000, iphonPos 0, both margins 100 and home 300,
  // x goes to -100, jumps to 1100 and returns to 300.
  item->runAction(eng::Sequence::create(
      eng::MoveTo::create(drive.outSeconds, {-drive.leftOf - float(iphonPos), y}),
      eng::MoveTo::create(0, {width + float(iphonPos) + drive.rightOf, y}),
      eng::MoveTo::create(drive.backSeconds, {home, y})));
  // A separate action, so the sound runs during the drive and not after it. Only the sound's parts
  // and times are used on this path.
  if (eng::FiniteTimeAction* run =
          soundRun(eng::format(table_.files.sound, i), row.sound ? *row.sound : table_.sound))
    item->runAction(eng::Sequence::create(run));
  tapOnce(item, drive.taps);
}

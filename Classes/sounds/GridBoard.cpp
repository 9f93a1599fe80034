/*
 * Fills a grid with pictures from a table and lets each settled one answer a tap with its sound
 * and effects. Readiness is not stored: onTouchEnded compares an item's number of running actions
 * with the number a settled item has, so any action added to an item also changes when it can be
 * tapped. buildScreen and swing set up that count, and answer raises it for as long as its squeeze
 * lasts. A thrown note is a sprite of its own and does not hold up its balloon.
 */
#include "Classes/sounds/GridBoard.h"

#include "Classes/app/Feedback.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Forever.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"

// [SECTION] the two tables  [SECTION] building  [SECTION] answering

namespace {

// --- [SECTION] the two tables -------------------------------------------------------------------

// Grids: the items of a row; top y and the step down; start x of even and odd rows and the step
// across, normal and tall; the first row's delay and the delay per row.
constexpr GridBoardTable kBalloons{
    .files = {"Color_View", "colorbg.png", "Ballon%d.png", "Color_%d.mp3"},
    .count = 12,
    .grid = {3, 490, 110, {105, 250}, 330, {65, 222}, 360, 0.15f, 0.15f},
    // Balloons hang from their knot.
    .appear = {.anchor = {0.5f, 0.3f}, .seconds = 0.3f, .eased = true, .swings = true},
    .answer = {.pulse = {1.15f, 0.9f}, .seconds = 0.25f, .throwsNote = true},
    .log = GridLog::Touch,
};

constexpr float kFlagSparkleRight = 45;

// Flag 7 is row 1, column 1: on a normal screen it stands at x = 54 + 193 = 247, y = 516 - 175 =
// 341 and starts to unroll after 0.3 s. Only the width starts at 0, so the flag opens sideways at
// full height.
constexpr GridBoardTable kFlags{
    .files = {"Flag", "Flag_bg.png", "Flag_thumb%d.png", "Flag%d.mp3"},
    .count = 15,
    .grid = {5, 516, 175, {54, 54}, 193, {4, 4}, 223, 0.2f, 0.1f},
    .appear = {.anchor = {0.1f, 0.5f}, .hidden = {0, 1}}, // flags unroll from their pole
    .answer = {.pulse = {0.8f, 1},
               .sparkle = "Flag_Tap.plist",
               .sparkleOffset = {kFlagSparkleRight, 0}},
    .log = GridLog::FirstItem,
};

// The swing: -8°, 0°, 8°, 0°, then a pause; it starts after a wait. Both drawn once per balloon.
constexpr float kSwingAngle = 8, kSwingStep = 0.45f, kSwingBack = 0.3f;
constexpr double kWaitMin = 0.2, kWaitMax = 3.0;
constexpr double kPauseMin = 0.45, kPauseMax = 0.7;

// The note: from just under the item it jumps 150 up, then sinks, shrinks and fades.
constexpr eng::Vec2 kNoteAnchor{0.5f, 0.1f};
// kNoteRise serves twice, as the height of the landing point above the item and as the height of
// the jump's arc, so the note passes above the point where it lands.
constexpr float kNoteStartScale = 0.2f, kNoteDrop = 10, kNoteRise = 150;
constexpr float kNoteJumpSeconds = 0.3f, kNoteFadeSeconds = 0.3f, kNoteSink = 50;
constexpr float kNoteEndScale = 0.1f;

// For the wait, a draw of 0.5 gives 0.2 + 2.8 * 0.5 = 1.6 s.
float uniform(double a, double b) { return float(a + (b - a) * eng::randomUnit()); }

} // namespace

Color_View::Color_View() : Screen(kBalloons) {}
Flag::Flag() : Screen(kFlags) {}

// --- [SECTION] building -------------------------------------------------------------------------

bool GridBoard::buildScreen() {
  board::addBackground(this, &GridBoard::background, table_.files.background);
  const eng::Vec2 fit = fitScale();
  // One slot more than the count, because items are numbered from 1. Starting with nulls makes a
  // missing picture show up as an empty slot.
  Items.assign(size_t(table_.count) + 1, nullptr);
  for (int i = 1; i <= table_.count; ++i) {
    eng::Sprite* item = eng::Sprite::create(eng::format(table_.files.item, i));
    // The slot stays null and the board still builds; onTouchEnded tests for null before it uses
    // an item.
    if (!item) continue;
    item->setAnchorPoint(table_.appear.anchor);
    item->setPosition(table_.grid.position(i));
    item->setScale(table_.appear.hidden.x, table_.appear.hidden.y);
    eng::ActionInterval* grow = eng::ScaleTo::create(table_.appear.seconds, fit.x, fit.y);
    if (table_.appear.eased) grow = eng::EaseBackInOut::create(grow);
    // Growth is an action separate from the swing, so a balloon counts two while it appears and
    // one afterwards. Balloon 4, the first of row 1, waits 0.15 + 0.15 = 0.3 s.
    item->runAction(eng::Sequence::create(eng::DelayTime::create(table_.grid.delay(i)), grow));
    if (table_.appear.swings) swing(item);
    addChild(item, 0);
    Items[size_t(i)] = item;
  }
  return true;
}

// Wait and endless swing share one sequence, so they count as one action even before the first
// movement. The swing only rotates, so it can run beside the growth and the squeeze, which only
// scale. One round takes 3 * 0.45 + 0.3 = 1.65 s plus the pause.
void GridBoard::swing(eng::Sprite* item) {
  float wait = uniform(kWaitMin, kWaitMax);
  float pause = uniform(kPauseMin, kPauseMax);
  item->runAction(eng::Sequence::create(
      eng::DelayTime::create(wait),
      eng::Repeat::create(eng::Sequence::create(eng::RotateTo::create(kSwingStep, -kSwingAngle),
                                                eng::RotateTo::create(kSwingStep, 0),
                                                eng::RotateTo::create(kSwingStep, kSwingAngle),
                                                eng::RotateTo::create(kSwingBack, 0),
                                                eng::DelayTime::create(pause)),
                          eng::kForever)));
}

// --- [SECTION] answering ------------------------------------------------------------------------

void GridBoard::onTouchEnded(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  if (table_.log == GridLog::Touch) logTouchLocation(table_.files.logTag);
  // The count of a settled item. Growth or a squeeze adds one, giving 2 for a balloon and 1 for a
  // flag, and so fails the test below. A new lasting action on the items would have to be counted
  // here too.
  const size_t ready = table_.appear.swings ? 1 : 0;
  for (int i = 1; i <= table_.count; ++i) {
    eng::Sprite* item = Items[size_t(i)];
    if (item && item->getNumberOfRunningActions() == ready &&
        item->getBoundingBox().containsPoint(Touch_Location))
      answer(item, i);
  }
  // Slot 1 exists as long as the table's count is at least 1; it is null if that picture failed to
  // load.
  const eng::Sprite* first = Items[1];
  if (table_.log == GridLog::FirstItem && first)
    ENG_LOGD(table_.files.logTag, "Vec2(%0.2f,%0.2f)", double(first->getPositionX()),
             double(first->getPositionY()));
}

void GridBoard::answer(eng::Sprite* item, int i) {
  eng::audio::playEffect(eng::format(table_.files.sound, i));
  if (table_.answer.sparkle) {
    if (eng::ParticleSystem* sparkle = eng::ParticleSystem::create(table_.answer.sparkle)) {
      // The item's position is its anchor point, so a flag's offset of 45 is measured from near
      // its left edge and not from its middle.
      sparkle->setPosition(item->getPosition() + table_.answer.sparkleOffset);
      addChild(sparkle, 0);
    }
  }
  const eng::Vec2 fit = fitScale();
  // Ends at the fit scale, where the growth ended, so answers can follow one another without the
  // size drifting. A balloon is squeezed for 0.25 s each way and ignores taps for those 0.5 s.
  item->runAction(kit::pressPulse({table_.answer.pulse.x * fit.x, table_.answer.pulse.y * fit.y},
                                  fit, table_.answer.seconds));
  if (table_.answer.throwsNote) throwNote(item);
}

void GridBoard::throwNote(const eng::Sprite* item) {
  // The remainders are shifted to start at 1, so the names run from 1musicnote1.png to
  // 3musicnote8.png.
  int a = int(eng::random32() % 3) + 1;
  int b = int(eng::random32() % 8) + 1;
  eng::Sprite* note = eng::Sprite::create(eng::format("%dmusicnote%d.png", a, b));
  // The sound and squeeze have already started, so a missing picture costs only the note.
  if (!note) return;
  const eng::Vec2 fit = fitScale();
  eng::Vec2 at = item->getPosition();
  note->setAnchorPoint(kNoteAnchor);
  note->setScale(kNoteStartScale);
  note->setPosition(at.x, at.y - kNoteDrop);
  addChild(note, 0);
  // Two stages of 0.3 s each: jump while growing, then sink while shrinking and fading. RemoveSelf
  // has to come last; without it each tap would leave an invisible sprite on the board. No member
  // keeps a pointer to the note, so nothing needs clearing when it goes.
  note->runAction(eng::Sequence::create(
      eng::Spawn::create(eng::EaseBackInOut::create(eng::JumpTo::create(
                             kNoteJumpSeconds, {at.x, at.y + kNoteRise}, kNoteRise, 1)),
                         eng::ScaleTo::create(kNoteJumpSeconds, fit.x, fit.y)),
      eng::Spawn::create(eng::MoveBy::create(kNoteFadeSeconds, {0, -kNoteSink}),
                         eng::ScaleTo::create(kNoteFadeSeconds, kNoteEndScale),
                         eng::FadeTo::create(kNoteFadeSeconds, 0)),
      eng::RemoveSelf::create()));
}

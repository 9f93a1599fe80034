/*
 * Sets out twelve balloons and answers touch-ups on those that have settled. Each balloon is given
 * two separate actions, a pop-in that ends and a swing that in effect does not, so the number of
 * running actions falls from two to one when it is ready. The touch handler tests for that one
 * action, then plays the sound and adds a bounce, which raises the number to two again until it is
 * over. The note thrown at the same time is a child of the board and removes itself.
 */
#include "Classes/sounds/Color_View.h"

#include "Classes/app/Feedback.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nodes/Sprite.h"

namespace {

constexpr const char* kLogTag = "Color_View";
constexpr int kBalloons = 12;

// Four rows of three, rows 1 and 3 shifted right; they pop in row by row, 0.15 s apart.
constexpr board::Grid kGrid{.perRow = 3,
                            .topY = 490,
                            .rowStep = 110,
                            .startX = {105, 250},
                            .stepX = 330,
                            .tallStartX = {65, 222},
                            .tallStepX = 360,
                            .firstDelay = 0.15f,
                            .rowDelay = 0.15f};
constexpr eng::Vec2 kKnot{0.5f, 0.3f}; // balloons hang from their knot
constexpr float kPopInSeconds = 0.3f;

// The swing: -8°, 0°, 8°, 0°, then a pause; it starts after a wait. Both drawn once per balloon.
constexpr float kSwingAngle = 8, kSwingStep = 0.45f, kSwingBack = 0.3f;
constexpr double kWaitMin = 0.2, kWaitMax = 3.0;
constexpr double kPauseMin = 0.45, kPauseMax = 0.7;

// The bounce: wider and lower, then back.
constexpr float kBounceSeconds = 0.25f, kBounceX = 1.15f, kBounceY = 0.9f;

// The note: from just under the knot it jumps 150 up, then sinks, shrinks and fades.
constexpr eng::Vec2 kNoteAnchor{0.5f, 0.1f};
constexpr float kNoteStartScale = 0.2f, kNoteDrop = 10, kNoteRise = 150;
constexpr float kNoteJumpSeconds = 0.3f, kNoteFadeSeconds = 0.3f, kNoteSink = 50;
constexpr float kNoteEndScale = 0.1f;

// A fraction of 0 gives a and 1 gives b; for the wait, a fraction of 0.5 gives 0.2 + 2.8 * 0.5 =
// 1.6 s.
float uniform(double a, double b) { return float(a + (b - a) * board::unit()); }

} // namespace

bool Color_View::buildScreen() {
  board::addBackground(this, &Color_View::background, "colorbg.png");
  const eng::Vec2 fit = fitScale();
  for (int i = 1; i <= kBalloons; ++i) {
    eng::Sprite* balloon = eng::Sprite::create(eng::format("Ballon%d.png", i));
    // A missing picture leaves a null in its slot and a gap in the grid; the others keep their
    // places, as these follow from i alone.
    if (!balloon) continue;
    balloon->setAnchorPoint(kKnot);
    balloon->setPosition(kGrid.position(i));
    balloon->setScale(0);
    // Balloon 12 is in row 3, so it waits 0.15 + 3 * 0.15 = 0.6 s and is fully grown at 0.9 s.
    balloon->runAction(eng::Sequence::create(
        eng::DelayTime::create(kGrid.delay(i)),
        eng::EaseBackInOut::create(eng::ScaleTo::create(kPopInSeconds, fit.x, fit.y))));
    float wait = uniform(kWaitMin, kWaitMax);
    float pause = uniform(kPauseMin, kPauseMax);
    // Run beside the pop-in, not after it, so the wait counts from the build and a balloon can
    // start swinging while it still grows. One swing takes 3 * 0.45 + 0.3 = 1.65 s plus the pause.
    // Joining the two in one sequence would make the count one from the start and let taps through
    // during the pop-in.
    balloon->runAction(eng::Sequence::create(
        eng::DelayTime::create(wait),
        eng::Repeat::create(eng::Sequence::create(eng::RotateTo::create(kSwingStep, -kSwingAngle),
                                                  eng::RotateTo::create(kSwingStep, 0),
                                                  eng::RotateTo::create(kSwingStep, kSwingAngle),
                                                  eng::RotateTo::create(kSwingBack, 0),
                                                  eng::DelayTime::create(pause)),
                            board::kEndless)));
    addChild(balloon, 0);
    balloons[size_t(i)] = balloon;
  }
  return true;
}

void Color_View::onTouchEnded(eng::Touch* touch, eng::Event* event) {
  storeTouchLocation(touch);
  logTouchLocation(kLogTag);
  const eng::Vec2 fit = fitScale();
  for (int i = 1; i <= kBalloons; ++i) {
    eng::Sprite* balloon = balloons[size_t(i)];
    // The null test must stand first, since the other two tests use the balloon.
    if (!balloon || !balloon->getBoundingBox().containsPoint(Touch_Location) ||
        balloon->getNumberOfRunningActions() != 1)
      continue;
    eng::audio::playEffect(eng::format("Color_%d.mp3", i));
    // The peak is a multiple of the fit scale and the pulse ends on the fit scale, so repeated
    // bounces do not change the balloon's size.
    balloon->runAction(kit::pressPulse({kBounceX * fit.x, kBounceY * fit.y}, fit, kBounceSeconds));
    throwNote(balloon);
  }
}

void Color_View::throwNote(const eng::Sprite* balloon) {
  // The remainders plus one give a from 1 to 3 and b from 1 to 8; random numbers 7 and 7 would
  // pick 2musicnote8.png.
  int a = int(eng::random32() % 3) + 1;
  int b = int(eng::random32() % 8) + 1;
  eng::Sprite* note = eng::Sprite::create(eng::format("%dmusicnote%d.png", a, b));
  if (!note) return;
  const eng::Vec2 fit = fitScale();
  eng::Vec2 at = balloon->getPosition();
  note->setAnchorPoint(kNoteAnchor);
  note->setScale(kNoteStartScale);
  note->setPosition(at.x, at.y - kNoteDrop);
  addChild(note, 0);
  // For a balloon at y 490 the note starts at 480, lands at 640 after 0.3 s and sinks to 590 in
  // the next 0.3 s. The removal has to be the last step: no member keeps the note, so nothing else
  // here would take it off the board.
  note->runAction(eng::Sequence::create(
      eng::Spawn::create(eng::EaseBackInOut::create(eng::JumpTo::create(
                             kNoteJumpSeconds, {at.x, at.y + kNoteRise}, kNoteRise, 1)),
                         eng::ScaleTo::create(kNoteJumpSeconds, fit.x, fit.y)),
      eng::Spawn::create(eng::MoveBy::create(kNoteFadeSeconds, {0, -kNoteSink}),
                         eng::ScaleTo::create(kNoteFadeSeconds, kNoteEndScale),
                         eng::FadeTo::create(kNoteFadeSeconds, 0)),
      eng::RemoveSelf::create()));
}

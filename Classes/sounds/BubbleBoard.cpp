/*
 * Builds a board of bubble and symbol pairs from a table and pops them when a finger lifts.
 * buildScreen lays the pairs out row by row and fills Bubbles and Symbols in step, so one index
 * serves both vectors in hit and pop. grow gives each bubble its growth and endless wobble as a
 * single sequence, which lets a guarded table read the bubble's state from its number of running
 * actions. At touch-up the stored location is tested against every pair, and pop chooses between
 * burst and sparkle by the bubble's tag.
 */
#include "Classes/sounds/BubbleBoard.h"

#include "Classes/app/Feedback.h"
#include "Classes/app/Globals.h"
#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Forever.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"

// [SECTION] the two tables  [SECTION] building  [SECTION] popping

namespace {

// --- [SECTION] the two tables -------------------------------------------------------------------

constexpr int32_t kLetterColours[] = {1, 2, 3, 4, 5, 6,    //
                                      6, 5, 4, 2, 3, 1, 6, //
                                      3, 2, 1, 4, 6, 5,    //
                                      6, 4, 5, 3, 2, 1, 2};
// The lengths add up to 26, the number of colours above. The colours set the item count; surplus
// items would run on in the last row.
constexpr BubbleRow kLetterRows[] = {{6, 150, 55}, {7, 75, -20}, {6, 150, 55}, {7, 75, -20}};
// A board keeps only a reference to its table, and the table holds spans of the two arrays above,
// so all three need static storage.
constexpr BubbleTable kLetters{
    .files = {"Alphabet", "alphabetsbg.png", "alphabet_%d.png", "alphabet_%d.mp3"},
    .colours = kLetterColours,
    .rows = kLetterRows,
    .spacing = {570, 2, 34, 8, 0.2f, 0.1f},
};

constexpr int32_t kNumberColours[] = {1, 2, 3, 4, 5, //
                                      6, 5, 4, 2, 3, //
                                      3, 2, 1, 4, 5, //
                                      6, 1, 5, 3, 2};
constexpr BubbleRow kNumberRows[] = {{5, 105, 0}, {5, 185, 105}, {5, 105, 0}, {5, 185, 105}};
constexpr BubbleTable kNumbers{
    .files = {"Number_View", "numberbg.png", "Sound_Number%d.png", "Number_%d.mp3"},
    .colours = kNumberColours,
    .rows = kNumberRows,
    .spacing = {565, 30, 80, 9, 0.2f, 0.15f},
    .guarded = true};

constexpr const char* kBubbleImage = "alphabetbubble%d.png";
constexpr const char* kBlast = "Ballon_blast.plist";
constexpr const char* kSparkle = "Letter_Tap.plist";
constexpr float kGrowSeconds = 0.2f;
constexpr float kShrinkSeconds = 0.2f;
constexpr float kBounceSeconds = 0.2f, kBounceFactor = 0.8f;

// The wobbles: 1.2 s of skewing or 0.6 s of squashing, then a pause of 0.4 + 0.5 u s.
constexpr float kWobbleStep = 0.3f;
// For u = 0.5 the pause is 0.65 s.
constexpr double kPauseBase = 0.4, kPauseSpread = 0.5;
// The first wobble starts 0.1 + 1.4 u s after the bubble has grown.
constexpr double kFirstWaitBase = 0.1, kFirstWaitSpread = 1.4;

// a + b·u in double precision, used as a single-precision duration.
float randomDelay(double base, double spread) {
  return float(base + spread * double(eng::randomUnit<float>()));
}

// Ends unskewed, so the repeats join without a jump. The pause is fixed when the action is made
// and stays the same in each round.
eng::FiniteTimeAction* skewWobble(float pause) {
  return eng::Sequence::create(
      eng::SkewTo::create(kWobbleStep, -4, -5), eng::SkewTo::create(kWobbleStep, 0, 0),
      eng::SkewTo::create(kWobbleStep, 8, -7), eng::SkewTo::create(kWobbleStep, 0, 0),
      eng::DelayTime::create(pause));
}

// The second step returns to the fit scale, where the growth also ended, so each round starts from
// the same size.
eng::FiniteTimeAction* squashWobble(float pause) {
  eng::Vec2 fit = fitScale();
  return eng::Sequence::create(eng::ScaleTo::create(kWobbleStep, 0.95f, 0.86f),
                               eng::ScaleTo::create(kWobbleStep, fit.x, fit.y),
                               eng::DelayTime::create(pause));
}

// A missing effect is skipped without a word to the caller; the pop goes on with its sound and
// shrink.
void burst(eng::Node* board, const char* plist, eng::Vec2 at) {
  eng::ParticleSystem* effect = eng::ParticleSystem::create(plist);
  if (!effect) return;
  effect->setPosition(at);
  board->addChild(effect, 0);
}

} // namespace

Alphabet::Alphabet() : Screen(kLetters) {}
Number_View::Number_View() : Screen(kNumbers) {}

// --- [SECTION] building -------------------------------------------------------------------------

bool BubbleBoard::buildScreen() {
  board::addBackground(this, &BubbleBoard::Background, table_.files.background);
  Bubble_Colours.assign(table_.colours.begin(), table_.colours.end());

  const eng::Vec2 fit = fitScale();
  const float gap = isIphone5 ? table_.spacing.tallGap : table_.spacing.gap;
  size_t row = 0;
  // Captures `row` by reference, so the call after ++row below gives the next row's start.
  auto rowStart = [&] {
    const BubbleRow& r = table_.rows[row];
    return isIphone5 ? r.tallStartX : r.startX;
  };
  float x = rowStart(), y = table_.spacing.firstY;
  float delay = table_.spacing.firstDelay;
  int count = 0;
  for (int i = 1; i <= int(Bubble_Colours.size()); ++i) {
    eng::Sprite* bubble =
        eng::Sprite::create(eng::format(kBubbleImage, int(Bubble_Colours[size_t(i - 1)])));
    eng::Sprite* symbol = eng::Sprite::create(eng::format(table_.files.item, i));
    // Returns before either sprite of the pair is added or stored, so Bubbles and Symbols keep
    // equal lengths even when a picture is missing.
    if (!bubble || !symbol) return false;
    bubble->setScale(0);
    bubble->setPosition(x, y);
    addChild(bubble, 0);
    grow(bubble, delay);
    // Added after its bubble, so it is drawn on top; the two grow together.
    symbol->setPosition(x, y);
    symbol->setScale(0);
    addChild(symbol, 0);
    symbol->runAction(eng::Sequence::create(eng::DelayTime::create(delay),
                                            eng::ScaleTo::create(kGrowSeconds, fit.x, fit.y)));
    Bubbles.push_back(bubble);
    Symbols.push_back(symbol);

    // Read while the bubble's scale is 0, so the layout relies on the content size being
    // independent of scale.
    eng::Size size = bubble->getContentSize();
    x += size.width + gap;
    // The last row never wraps, which keeps `row` within the table. After letter 6 the delay goes
    // from 0.2 to 0.3 s, x restarts at 75 (-20 on a tall screen), and y drops by that bubble's
    // height less 8.
    if (++count == table_.rows[row].length && row + 1 < table_.rows.size()) {
      delay += table_.spacing.rowDelay;
      ++row;
      x = rowStart();
      y = y - size.height + table_.spacing.rowOverlap;
      count = 0;
    }
  }
  return true;
}

void BubbleBoard::grow(eng::Sprite* bubble, float delay) {
  // Drawn in this order: the wobble kind, the first wait, then the pause inside the wobble.
  bool skews = (eng::random32() & 1u) != 0;
  float firstWait = randomDelay(kFirstWaitBase, kFirstWaitSpread);
  float pause = randomDelay(kPauseBase, kPauseSpread);
  eng::Vec2 fit = fitScale();
  // One sequence holds it all, so the bubble runs exactly one action from here until it is popped;
  // hit depends on that count. The endless repeat must come last, as nothing after it would get a
  // turn.
  bubble->runAction(eng::Sequence::create(
      eng::DelayTime::create(delay), eng::ScaleTo::create(kGrowSeconds, fit.x, fit.y),
      eng::DelayTime::create(firstWait),
      eng::Repeat::create(skews ? skewWobble(pause) : squashWobble(pause), eng::kForever)));
}

// --- [SECTION] popping --------------------------------------------------------------------------

bool BubbleBoard::hit(size_t index) const {
  const eng::Sprite* bubble = Bubbles[index];
  const eng::Sprite* symbol = Symbols[index];
  bool onBubble = bubble->getBoundingBox().containsPoint(Touch_Location);
  bool onSymbol = symbol->getBoundingBox().containsPoint(Touch_Location);
  // Without the guard the boxes alone decide, so a bubble still growing can be popped.
  if (!table_.guarded) return onBubble || onSymbol;
  // Once a popped bubble has shrunk, its count falls to 0 and only the symbol can answer, and that
  // only after its bounce has ended.
  return (onBubble && bubble->getNumberOfRunningActions() == 1) ||
         (onSymbol && !kit::isBusy(symbol));
}

void BubbleBoard::onTouchEnded(eng::Touch* touch, eng::Event* event) {
  // Must come before the loop, since hit reads Touch_Location.
  storeTouchLocation(touch);
  if (table_.guarded) logTouchLocation(table_.files.logTag);
  for (size_t k = 0; k < Bubbles.size(); ++k)
    if (hit(k)) pop(int(k) + 1);
}

void BubbleBoard::pop(int i) {
  eng::Sprite* bubble = Bubbles[size_t(i - 1)];
  eng::Sprite* symbol = Symbols[size_t(i - 1)];
  const eng::Vec2 fit = fitScale();
  // Read before the tag is set below; the tag alone tells a first pop from a later tap.
  const bool popped = bubble->getTag() == kPoppedTag;
  // A first pop has to end the endless wobble, or it would work against the shrink. On a later tap
  // an unguarded board lets a shrink in progress run on, while a guarded one stops it and starts a
  // new one.
  if (table_.guarded || !popped) bubble->stopAllActions();
  if (popped) {
    burst(this, kSparkle, bubble->getPosition());
  } else {
    // The pop may interrupt growth or a squash at any size; this makes the shrink start from the
    // full fit scale.
    bubble->setScale(fit.x, fit.y);
    burst(this, kBlast, bubble->getPosition());
  }
  eng::audio::playEffect(eng::format(table_.files.sound, i));
  bubble->setTag(kPoppedTag);
  // The bubble is shrunk but not removed: it stays in Bubbles, where later taps still need its tag
  // and its position for the sparkle.
  bubble->runAction(eng::ScaleTo::create(kShrinkSeconds, 0, 0));
  symbol->runAction(
      kit::pressPulse({kBounceFactor * fit.x, kBounceFactor * fit.y}, fit, kBounceSeconds));
}

/*
 * Builds the endless back-and-forth of a cloud between two edge points at one height. The starting
 * side picks one of two sequences of moves and pauses, which is then repeated without end.
 */
#include "Classes/app/CloudDrift.h"

#include "engine/actions/Actions.h"
#include "engine/core/Forever.h"
#include "engine/core/Random.h"

namespace kit {
namespace {

// A pause between `shortest` and `longest` seconds, drawn in single precision.
float pause(float shortest, float longest) {
  return shortest + (longest - shortest) * eng::randomUnit<float>();
}

} // namespace

eng::Action* cloudDrift(CloudDrift drift, float y) {
  using eng::DelayTime;
  using eng::MoveTo;
  const eng::Vec2 left{kCloudLeftX, y}, right{kCloudRightX, y};
  eng::Sequence* crossing = nullptr;
  if (drift == CloudDrift::FromLeft) {
    // The pauses are drawn into locals first because the evaluation order of function arguments is
    // unspecified, which would leave the order of the random draws open.
    float atRight = pause(1, 3), atLeft = pause(1, 3);
    crossing = eng::Sequence::create(MoveTo::create(13, right), DelayTime::create(atRight),
                                     MoveTo::create(14, left), DelayTime::create(atLeft));
  } else {
    float first = pause(1, 2), atLeft = pause(1, 3);
    // A draw of 0.5 gives 1.25 s.
    float atRight = float(1.0 + 0.5 * eng::randomUnit()); // in double precision
    crossing = eng::Sequence::create(DelayTime::create(first), MoveTo::create(13, left),
                                     DelayTime::create(atLeft), MoveTo::create(14, right),
                                     DelayTime::create(atRight));
  }
  return eng::Repeat::create(crossing, eng::kForever);
}

} // namespace kit

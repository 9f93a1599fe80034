// The letterbox arithmetic: where the game's picture lands on a surface of another shape.
#include "platform/desktop/Letterbox.h"

#include <gtest/gtest.h>

namespace {

using pipit::desktop::fitPicture;
using pipit::desktop::PictureRect;

TEST(Letterbox, FitsTheLargestCentredPictureOfTheAspect) {
  struct Case {
    int w, h;
    double aspect;
    PictureRect want;
  };
  const double kLandscape = 1024.0 / 768.0;
  const Case cases[] = {
      {1024, 768, kLandscape, {0, 0, 1024, 768}},    // the shape it started with
      {2048, 1536, kLandscape, {0, 0, 2048, 1536}},  // the same shape, larger
      {1366, 768, kLandscape, {171, 0, 1024, 768}},  // wider: bars left and right
      {1024, 1024, kLandscape, {0, 128, 1024, 768}}, // taller: bars above and below
      {768, 1024, kLandscape, {0, 224, 768, 576}},   // turned to portrait
      {2127, 1478, kLandscape, {78, 0, 1971, 1478}}, // a 1180 x 820 tablet at 1.8 x
      {1025, 768, kLandscape, {0, 0, 1025, 768}},    // a pixel off: no sliver of a bar
      {1024, 769, kLandscape, {0, 0, 1024, 769}},
      {1027, 768, kLandscape, {1, 0, 1024, 768}}, // three pixels off: bars
      {800, 600, 0.0, {0, 0, 800, 600}},          // no aspect known yet
      {0, 0, kLandscape, {0, 0, 0, 0}},           // a window with no surface yet
      {5000, 1, kLandscape, {2499, 0, 1, 1}},     // never a picture of no pixels
  };
  for (const Case& c : cases) {
    PictureRect got = fitPicture(c.w, c.h, c.aspect);
    EXPECT_EQ(got, c.want) << c.w << "x" << c.h << " at " << c.aspect << ": got " << got.x << ","
                           << got.y << " " << got.width << "x" << got.height;
  }
}

TEST(Letterbox, SurfacePointsMapIntoThePicture) {
  const PictureRect picture = fitPicture(1366, 768, 1024.0 / 768.0);
  EXPECT_EQ(pipit::desktop::toPicture(picture, {171, 0}), eng::Vec2(0, 0));
  EXPECT_EQ(pipit::desktop::toPicture(picture, {683, 384}), eng::Vec2(512, 384));
  // The bars map outside the picture, so a touch there lands on nothing of the game.
  EXPECT_EQ(pipit::desktop::toPicture(picture, {10, 5}), eng::Vec2(-161, 5));
}

} // namespace

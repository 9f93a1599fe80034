// Image recipes, section [bg]: the full-screen scenes (sky, hills, rooms, stage, town, road, space,
// snow, pond) and their title texts.
#include "tools/assetgen/ImageKit.h"
#include "tools/assetgen/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace assetgen::img {

namespace {

// The scenes are drawn for the 1024-point design area from x = 0 to w; a wide picture also shows
// `m` points more at each side (the margins of a squeezed tall screen), which every fill, hill and
// repeated decoration continues into. Featured pieces stay where they are in the design area.
void sky(cairo_t* cr, double m, double w, double h, Rgba top) {
  // The gradient depends on y alone, so the margins get the same colours as the design area beside
  // them.
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  Rgba low = lighter(top, 0.55);
  cairo_pattern_add_color_stop_rgb(p, 1, low.r, low.g, low.b);
  cairo_rectangle(cr, -m, 0, w + 2 * m, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

} // namespace

// Only adds to the path. Filled together, the overlapping puffs count as one shape, so a
// translucent white stays even. With s = 150 the cloud reaches 90 to the left and 93 to the right
// of x.
void cloudShape(cairo_t* cr, double x, double y, double s) {
  ellipsePath(cr, x, y, 0.5 * s, 0.28 * s);
  ellipsePath(cr, x - 0.3 * s, y + 0.05 * s, 0.3 * s, 0.22 * s);
  ellipsePath(cr, x + 0.3 * s, y + 0.05 * s, 0.32 * s, 0.2 * s);
  ellipsePath(cr, x + 0.05 * s, y - 0.15 * s, 0.3 * s, 0.25 * s);
}

namespace {

void sun(cairo_t* cr, double x, double y, double r) {
  setColour(cr, parseColour("#ffe066"));
  // Twelve rays, 30 degrees apart, start at 1.2 r and so leave a gap around the disc: for r = 50
  // they run from 60 to 77.5, plus the round caps.
  for (int i = 0; i < 12; ++i) {
    double a = i * M_PI / 6;
    cairo_move_to(cr, x + r * 1.2 * std::cos(a), y + r * 1.2 * std::sin(a));
    cairo_line_to(cr, x + r * 1.55 * std::cos(a), y + r * 1.55 * std::sin(a));
  }
  cairo_set_line_width(cr, r * 0.18);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
  ellipsePath(cr, x, y, r, r);
  fillOutline(cr, parseColour("#ffd43b"), 0);
  // a friendly face
  setColour(cr, parseColour("#e67700"));
  ellipsePath(cr, x - r * 0.3, y - r * 0.15, r * 0.08, r * 0.12);
  ellipsePath(cr, x + r * 0.3, y - r * 0.15, r * 0.08, r * 0.12);
  cairo_fill(cr);
  // With y pointing down, the angles from 0.2 pi to 0.8 pi are the lower part of the circle, which
  // makes a smile. The fill before it emptied the path, so no line joins the mouth to an eye.
  cairo_arc(cr, x, y + r * 0.1, r * 0.4, 0.2 * M_PI, 0.8 * M_PI);
  cairo_set_line_width(cr, r * 0.08);
  cairo_stroke(cr);
}

// `top` is the level the ridge swings around, not its highest point. The two middle curves take no
// account of `m`, so the ridge inside the design area is the same on a wide picture, and the outer
// curves carry it on into the margins. The shape closes along the bottom edge, so whatever is
// drawn later must cover it where needed.
void hills(cairo_t* cr, double m, double w, double h, double top, Rgba c) {
  cairo_move_to(cr, -m, h);
  cairo_line_to(cr, -m, top - 10);
  cairo_curve_to(cr, -m * 0.5, top - 30, -m * 0.2, top + 30, 0, top + 40);
  cairo_curve_to(cr, w * 0.2, top - 60, w * 0.35, top - 40, w * 0.5, top + 10);
  cairo_curve_to(cr, w * 0.65, top + 50, w * 0.8, top - 70, w, top);
  cairo_curve_to(cr, w + m * 0.3, top + 30, w + m * 0.7, top + 40, w + m, top + 10);
  cairo_line_to(cr, w + m, h);
  cairo_close_path(cr);
  fillOutline(cr, c, 0);
}

// `base` is the foot of the trunk and the crown tops out at 1.13 s above it, about 170 for s =
// 150. The trunk goes first so that the leaves cover its upper end.
void tree(cairo_t* cr, double x, double base, double s, Rgba leaf) {
  cairo_rectangle(cr, x - 0.08 * s, base - 0.5 * s, 0.16 * s, 0.5 * s);
  fillOutline(cr, parseColour("#8d5524"), 0);
  ellipsePath(cr, x, base - 0.75 * s, 0.38 * s, 0.38 * s);
  ellipsePath(cr, x - 0.25 * s, base - 0.6 * s, 0.25 * s, 0.22 * s);
  ellipsePath(cr, x + 0.25 * s, base - 0.6 * s, 0.25 * s, 0.22 * s);
  fillOutline(cr, leaf, 0);
}

// The petals reach 1.7 r from the centre, so `r` is not the flower's full radius. The yellow
// middle is filled last, over their inner ends.
void flowerDot(cairo_t* cr, double x, double y, double r, Rgba c) {
  for (int i = 0; i < 5; ++i) {
    double a = i * 2 * M_PI / 5;
    ellipsePath(cr, x + r * std::cos(a), y + r * std::sin(a), r * 0.7, r * 0.7);
  }
  setColour(cr, c);
  cairo_fill(cr);
  ellipsePath(cr, x, y, r * 0.6, r * 0.6);
  setColour(cr, parseColour("#ffe066"));
  cairo_fill(cr);
}

void snowflakes(cairo_t* cr, double m, double w, double h, int n, uint32_t seed) {
  Random rnd(seed);
  setColour(cr, withAlpha(kWhite, 0.85));
  // Scaled with the full width to keep the density: 120 flakes on 1024 points become 143 when m =
  // 100.
  n = static_cast<int>(n * (w + 2 * m) / w);
  for (int i = 0; i < n; ++i) {
    double r = 2 + rnd.unit() * 5;
    ellipsePath(cr, -m + rnd.unit() * (w + 2 * m), rnd.unit() * h, r, r);
  }
  // One fill for all flakes, so those that overlap do not turn more opaque.
  cairo_fill(cr);
}

// `h` is the height of the band to scatter over, not always the picture's: callers pass a part of
// it to keep stars near the top. Each star is filled by itself because every third one is white
// and the rest are cream.
void stars(cairo_t* cr, double m, double w, double h, int n, uint32_t seed) {
  Random rnd(seed);
  n = static_cast<int>(n * (w + 2 * m) / w);
  for (int i = 0; i < n; ++i) {
    double r = 3 + rnd.unit() * 7;
    starPath(cr, -m + rnd.unit() * (w + 2 * m), rnd.unit() * h, r, r * 0.45, 5);
    setColour(cr, withAlpha(parseColour(i % 3 ? "#fff3bf" : "#ffffff"), 0.9));
    cairo_fill(cr);
  }
}

void meadowScene(cairo_t* cr, const std::string& scene, double m, double w, double h, Rgba skyC,
                 uint32_t seed) {
  sky(cr, m, w, h, skyC);
  sun(cr, w * 0.86, h * 0.14, 50);
  setColour(cr, withAlpha(kWhite, 0.9));
  cloudShape(cr, w * 0.2, h * 0.14, 150);
  cloudShape(cr, w * 0.55, h * 0.09, 110);
  cairo_fill(cr);
  // The far ridge comes first, and the nearer, darker one then covers its lower part.
  hills(cr, m, w, h, h * 0.55, parseColour("#8ce99a"));
  hills(cr, m, w, h, h * 0.68, parseColour("#51cf66"));
  if (scene == "forest" || scene == "garden") {
    // Starts far enough left to cover the margin: m = 200 gives i = -2 and x = -270, where the
    // crown still reaches the edge. The extra 60 on the right likewise keeps a tree whose trunk is
    // outside. Adding 10 to i keeps the remainder from being negative, so size and colour
    // alternate in the margin too.
    for (int i = -static_cast<int>(std::ceil(m / 175)); 80 + i * 175 < w + m + 60; ++i)
      tree(cr, 80 + i * 175, h * 0.66, 150 + ((i + 10) % 2) * 40,
           parseColour((i + 10) % 2 ? "#2f9e44" : "#37b24d"));
  }
  if (scene == "bamboo") {
    for (int i = -static_cast<int>(std::ceil(m / 120)); 40 + i * 120 < w + m; ++i) {
      double x = 40 + i * 120;
      cairo_rectangle(cr, x, h * 0.15, 22, h * 0.6);
      fillOutline(cr, parseColour("#82c91e"), 3);
      // The stalk spans 0.15 h to 0.75 h, and its four joints sit at 0.27, 0.39, 0.51 and 0.63 h,
      // each 2 points wider than the stalk on both sides.
      for (int k = 1; k < 5; ++k) {
        cairo_rectangle(cr, x - 2, h * 0.15 + k * h * 0.12, 26, 5);
        fillOutline(cr, parseColour("#5c940d"), 0);
      }
    }
  }
  if (scene == "farm") {
    // a red barn and a fence
    double bx = w * 0.12, by = h * 0.38;
    cairo_rectangle(cr, bx, by, 180, 140);
    fillOutline(cr, parseColour("#e03131"), 4);
    cairo_move_to(cr, bx - 15, by);
    cairo_line_to(cr, bx + 90, by - 80);
    cairo_line_to(cr, bx + 195, by);
    cairo_close_path(cr);
    fillOutline(cr, parseColour("#a61e4d"), 4);
    cairo_rectangle(cr, bx + 65, by + 60, 50, 80);
    fillOutline(cr, kWhite, 3);
    // The fence starts to the right of the barn, whose roof ends near x = 318 when w is 1024, and
    // runs on through the right margin.
    for (double x = 380; x < w + m; x += 40) {
      roundRect(cr, x, h * 0.6, 14, 60, 4);
      fillOutline(cr, parseColour("#f1f3f5"), 2);
    }
    // The rails are filled after the posts and start 10 points before the first one. Both are in
    // one path, so they share a fill and an outline.
    cairo_rectangle(cr, 370, h * 0.6 + 12, w + m - 370, 10);
    cairo_rectangle(cr, 370, h * 0.6 + 38, w + m - 370, 10);
    fillOutline(cr, parseColour("#f1f3f5"), 2);
  }
  Random rnd(seed);
  const char* petals[] = {"#ff8787", "#f783ac", "#ffd43b", "#ffffff", "#b197fc"};
  // The count follows the full width, as with the stars: 40 flowers become 47 for m = 100 on a
  // 1024-point area. Petal colours go round by index, so only place and size are random.
  int flowers = static_cast<int>(40 * (w + 2 * m) / w);
  for (int i = 0; i < flowers; ++i)
    flowerDot(cr, -m + rnd.unit() * (w + 2 * m), h * 0.72 + rnd.unit() * h * 0.26,
              5 + rnd.unit() * 4, parseColour(petals[i % 5]));
}

void rainbowScene(cairo_t* cr, const std::string& scene, double m, double w, double h, Rgba skyC,
                  uint32_t seed) {
  sky(cr, m, w, h, skyC);
  const char* bands[] = {"#ff6b6b", "#ffa94d", "#ffe066", "#8ce99a", "#74c0fc", "#b197fc"};
  for (int i = 0; i < 6; ++i) {
    // The step in radius equals the line width, so the translucent bands meet without overlapping:
    // the first covers 501 to 539 and the second 463 to 501. Change both numbers together. From pi
    // to 2 pi is the upper half, as y points down.
    cairo_arc(cr, w / 2, h * 0.95, 520 - i * 38, M_PI, 2 * M_PI);
    setColour(cr, withAlpha(parseColour(bands[i]), 0.8));
    cairo_set_line_width(cr, 38);
    cairo_stroke(cr);
  }
  setColour(cr, kWhite);
  // Drawn after the bands to hide the feet of the bow. The two outer clouds follow the margins,
  // while these two keep their place in the design area.
  cloudShape(cr, 120, h * 0.88, 220);
  cloudShape(cr, w - 120, h * 0.88, 220);
  cloudShape(cr, -m + 40, h * 0.93, 200);
  cloudShape(cr, w + m - 40, h * 0.93, 200);
  cairo_fill(cr);
  stars(cr, m, w, h * 0.4, 25, seed);
}

void stageScene(cairo_t* cr, const std::string& scene, double m, double w, double h, Rgba skyC,
                uint32_t seed) {
  sky(cr, m, w, h, skyC);
  // curtains and a wooden floor
  for (int side = 0; side < 2; ++side) {
    // Each curtain is 130 points inside the design area plus the whole margin on its side, so the
    // visible stage opening stays the same on a wide picture.
    double x0 = side ? w - 130 : -m, cw = 130 + m;
    cairo_rectangle(cr, x0, 0, cw, h * 0.8);
    fillOutline(cr, parseColour("#c92a2a"), 0);
    // The folds stop by the curtain's width: with m = 0 there are four, at 15, 45, 75 and 105.
    for (int k = 0; k * 30 + 15 < cw; ++k) {
      cairo_rectangle(cr, x0 + 15 + k * 30, 0, 8, h * 0.8);
      fillOutline(cr, parseColour("#a61e1e"), 0);
    }
  }
  cairo_rectangle(cr, -m, 0, w + 2 * m, 50);
  fillOutline(cr, parseColour("#c92a2a"), 0);
  // Half circles of radius 40 every 80 points just touch. The start moves left by whole steps to
  // keep them in place: m = 100 gives x = -120, whose scallop spans -160 to -80 and so crosses the
  // edge.
  for (double x = 40 - 80 * std::ceil(m / 80); x < w + m + 40; x += 80) {
    cairo_arc(cr, x, 50, 40, 0, M_PI);
    fillOutline(cr, parseColour("#e03131"), 0);
  }
  cairo_rectangle(cr, -m, h * 0.8, w + 2 * m, h * 0.2);
  fillOutline(cr, parseColour("#d9a066"), 0);
  for (int i = 0; i < 8; ++i) {
    cairo_rectangle(cr, -m, h * 0.8 + i * 20, w + 2 * m, 3);
    fillOutline(cr, parseColour("#b5804a"), 0);
  }
  stars(cr, m, w, h * 0.5, 20, seed);
}

void roomScene(cairo_t* cr, const std::string& scene, double m, double w, double h, Rgba skyC,
               uint32_t seed) {
  sky(cr, m, w, h, skyC);
  // wallpaper dots, a window and a floor
  Random rnd(seed);
  // Integer division numbers the rows: y = 60, 130 and 200 give 0, 1 and 2, so every other row is
  // shifted by half a step of 35. The window and floor come later and cover the dots behind them.
  for (int y = 60; y < h * 0.72; y += 70)
    for (double x = 30 + (y / 70 % 2) * 35 - 70 * std::ceil(m / 70); x < w + m; x += 70) {
      ellipsePath(cr, x, y, 6, 6);
      setColour(cr, withAlpha(darker(skyC, 0.15), 0.6));
      cairo_fill(cr);
    }
  if (scene == "classroom") {
    // the boards' bubbles and shapes cover the whole wall: nothing on it may show between them,
    // only a painted band along the top of the skirting
    cairo_rectangle(cr, -m, h * 0.7, w + 2 * m, h * 0.02);
    setColour(cr, withAlpha(darker(skyC, 0.25), 0.8));
    cairo_fill(cr);
  } else {
    roundRect(cr, w * 0.7, h * 0.1, 200, 160, 12);
    fillOutline(cr, parseColour("#a5d8ff"), 10);
    // Both glazing bars go into one path and are stroked after the frame, so they lie on top of
    // the pane.
    cairo_move_to(cr, w * 0.7 + 100, h * 0.1);
    cairo_line_to(cr, w * 0.7 + 100, h * 0.1 + 160);
    cairo_move_to(cr, w * 0.7, h * 0.1 + 80);
    cairo_line_to(cr, w * 0.7 + 200, h * 0.1 + 80);
    setColour(cr, kWhite);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
  }
  cairo_rectangle(cr, -m, h * 0.72, w + 2 * m, h * 0.28);
  fillOutline(cr, parseColour("#e8b07a"), 0);
  // Odd boards are shifted by 20, which makes the gaps alternate between 110 and 70. std::abs
  // keeps the shift from turning negative in the left margin.
  for (int i = -static_cast<int>(std::ceil(m / 90)); i * 90 < w + m; ++i) {
    cairo_rectangle(cr, i * 90 + (std::abs(i) % 2) * 20, h * 0.72, 4, h * 0.28);
    fillOutline(cr, parseColour("#c98b52"), 0);
  }
}

void townScene(cairo_t* cr, const std::string& scene, double m, double w, double h, Rgba skyC,
               uint32_t seed) {
  sky(cr, m, w, h, skyC);
  sun(cr, w * 0.1, h * 0.12, 40);
  const char* walls[] = {"#ffa8a8", "#ffd8a8", "#b2f2bb", "#a5d8ff", "#d0bfff", "#fcc2d7"};
  for (int i = -static_cast<int>(std::ceil(m / 130)); i * 130 < w + m; ++i) {
    // Adding 60 keeps the index within the six colours for houses left of x = 0, down to i = -60.
    int k = (i + 60) % 6;
    // Heights vary by index between 180 and 299, without a random draw: i = 0 gives 240 and i = 1
    // gives 277. Even the lowest house holds the three rows of windows, which end 150 below its
    // top.
    double bw = 110, bh = 180 + ((i + 60) * 37) % 120, x = i * 130 + 10;
    cairo_rectangle(cr, x, h * 0.78 - bh, bw, bh);
    fillOutline(cr, parseColour(walls[k]), 3);
    for (int r = 0; r < 3; ++r) {
      cairo_rectangle(cr, x + 15, h * 0.78 - bh + 20 + r * 50, 30, 30);
      cairo_rectangle(cr, x + 65, h * 0.78 - bh + 20 + r * 50, 30, 30);
    }
    fillOutline(cr, parseColour("#fff9db"), 2);
  }
  cairo_rectangle(cr, -m, h * 0.78, w + 2 * m, h * 0.22);
  fillOutline(cr, parseColour("#69db7c"), 0);
  // bunting
  for (int i = -static_cast<int>(std::ceil(m / 52)); i * 52 < w + m; ++i) {
    cairo_move_to(cr, i * 52, 40);
    cairo_line_to(cr, i * 52 + 52, 40);
    cairo_line_to(cr, i * 52 + 26, 80);
    cairo_close_path(cr);
    const char* c[] = {"#fa5252", "#fcc419", "#339af0", "#51cf66"};
    fillOutline(cr, parseColour(c[(i + 400) % 4]), 0);
  }
}

void roadScene(cairo_t* cr, const std::string& scene, double m, double w, double h, Rgba skyC,
               uint32_t seed) {
  // The road has a fixed sky, so the item's own sky colour does not reach this scene.
  sky(cr, m, w, h, parseColour("#74c0fc"));
  setColour(cr, kWhite);
  cloudShape(cr, w * 0.3, h * 0.12, 160);
  cloudShape(cr, w * 0.75, h * 0.2, 120);
  cairo_fill(cr);
  hills(cr, m, w, h, h * 0.5, parseColour("#8ce99a"));
  cairo_rectangle(cr, -m, h * 0.72, w + 2 * m, h * 0.28);
  fillOutline(cr, parseColour("#495057"), 0);
  // Dashes of 60 every 110 points leave gaps of 50.
  for (int i = -static_cast<int>(std::ceil(m / 110)); i * 110 < w + m; ++i) {
    cairo_rectangle(cr, i * 110 + 20, h * 0.85, 60, 10);
    fillOutline(cr, parseColour("#ffe066"), 0);
  }
  // a kerb along the road and a few trees beyond the hills
  cairo_rectangle(cr, -m, h * 0.72 - 8, w + 2 * m, 10);
  fillOutline(cr, parseColour("#ced4da"), 0);
  // The row starts 60 points inside the left margin, so unlike the lane dashes these trees shift
  // with `m`. Their feet at 0.7 h stay above the kerb at the usual height of 768.
  for (double x = -m + 60; x < w + m; x += 260)
    tree(cr, x, h * 0.7, 110, parseColour("#40c057"));
}

void spaceScene(cairo_t* cr, const std::string& scene, double m, double w, double h, Rgba skyC,
                uint32_t seed) {
  sky(cr, m, w, h, parseColour("#2b1055"));
  // Stars are scattered over the full height, and the ground drawn later hides those in the lowest
  // quarter.
  stars(cr, m, w, h, 70, seed);
  ellipsePath(cr, w * 0.5, h * 0.5, 60, 60);
  setColour(cr, withAlpha(parseColour("#e599f7"), 0.25));
  cairo_fill(cr);
  cairo_rectangle(cr, -m, h * 0.75, w + 2 * m, h * 0.25);
  fillOutline(cr, parseColour("#7048e8"), 0);
  // A different seed from the stars', so the craters do not repeat their draws.
  Random rnd(seed + 7);
  for (int i = 0; i < 19; ++i) {
    ellipsePath(cr, -m + rnd.unit() * (w + 2 * m), h * 0.78 + rnd.unit() * h * 0.2,
                20 + rnd.unit() * 25, 8);
    setColour(cr, parseColour("#5f3dc4"));
    cairo_fill(cr);
  }
}

void iceScene(cairo_t* cr, const std::string& scene, double m, double w, double h, Rgba skyC,
              uint32_t seed) {
  // Serves three scenes: only "night_snow" has the dark sky, stars and moon, and only "ice" has
  // the peaks. The other two share the snowy hills and firs.
  Rgba top = scene == "night_snow" ? parseColour("#1c2b5a") : parseColour("#a5d8ff");
  sky(cr, m, w, h, top);
  if (scene == "night_snow") {
    stars(cr, m, w, h * 0.5, 40, seed);
    ellipsePath(cr, w * 0.85, h * 0.15, 45, 45);
    fillOutline(cr, parseColour("#fff3bf"), 0);
  } else {
    sun(cr, w * 0.12, h * 0.12, 40);
  }
  if (scene == "ice") {
    // Peaks are 300 wide every 280, so their feet overlap by 20. The first starts at x = -320,
    // which is as far as they cover the left margin. Odd ones are 60 lower, and the 2 added to i
    // keeps the remainder positive at i = -1.
    for (int i = -1; i * 280 - 40 < w + m; ++i) {
      cairo_move_to(cr, i * 280 - 40, h * 0.6);
      cairo_line_to(cr, i * 280 + 110, h * 0.3 + ((i + 2) % 2) * 60);
      cairo_line_to(cr, i * 280 + 260, h * 0.6);
      cairo_close_path(cr);
      fillOutline(cr, parseColour("#e7f5ff"), 3);
    }
    cairo_rectangle(cr, -m, h * 0.6, w + 2 * m, h * 0.4);
    fillOutline(cr, parseColour("#d0ebff"), 0);
    cairo_rectangle(cr, -m, h * 0.56, w + 2 * m, 30);
    fillOutline(cr, parseColour("#339af0"), 0);
  } else {
    hills(cr, m, w, h, h * 0.6, parseColour("#f1f3f5"));
    hills(cr, m, w, h, h * 0.72, kWhite);
    for (int i = -1; 100 + i * 210 < w + m + 60; ++i) {
      double x = 100 + i * 210, base = h * 0.66;
      // Three tiers, each 45 higher and 12 narrower on both sides than the one below, put the tip
      // 160 above the base. They form one path, so a single fill paints the whole fir.
      for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, x - 60 + k * 12, base - k * 45);
        cairo_line_to(cr, x, base - 70 - k * 45);
        cairo_line_to(cr, x + 60 - k * 12, base - k * 45);
        cairo_close_path(cr);
      }
      fillOutline(cr, parseColour("#2b8a3e"), 0);
    }
  }
  // Last, so that the snow falls in front of the whole scene.
  snowflakes(cr, m, w, h, 120, seed);
}

void pondScene(cairo_t* cr, const std::string& scene, double m, double w, double h, Rgba skyC,
               uint32_t seed) {
  sky(cr, m, w, h, parseColour("#99e9f2"));
  sun(cr, w * 0.85, h * 0.12, 45);
  hills(cr, m, w, h, h * 0.45, parseColour("#69db7c"));
  // The margin is added to the half width, so the water still runs past both sides of a wide
  // picture.
  ellipsePath(cr, w / 2, h * 0.8, w * 0.55 + m, h * 0.25);
  fillOutline(cr, parseColour("#3bc9db"), 0);
  Random rnd(seed);
  for (int i = 0; i < 7; ++i) {
    // The seven pads have fixed columns, from 80 to 950, so they stay in the design area and do
    // not bunch up. Only their height is random.
    double x = 80 + i * 145, y = h * 0.72 + rnd.unit() * 150;
    cairo_move_to(cr, x, y);
    // Starting at the centre and leaving out 0.2 radians on each side of the x axis cuts a notch
    // that opens to the right.
    cairo_arc(cr, x, y, 45, 0.2, 2 * M_PI - 0.2);
    cairo_close_path(cr);
    fillOutline(cr, parseColour("#40c057"), 3);
  }
  for (int i = -static_cast<int>(std::ceil(m / 100)); 20 + i * 100 < w + m; ++i) {
    cairo_rectangle(cr, 20 + i * 100, h * 0.42, 6, 90);
    fillOutline(cr, parseColour("#2f9e44"), 0);
    // The head is centred on the stem, which is 6 wide and starts at 20: hence 23.
    ellipsePath(cr, 23 + i * 100, h * 0.42, 8, 20);
    fillOutline(cr, parseColour("#8d5524"), 0);
  }
}

// Every scene by name; an unknown scene is its sky alone.
using SceneFn = void (*)(cairo_t* cr, const std::string& scene, double m, double w, double h,
                         Rgba sky, uint32_t seed);

// Built on the first call and only read after that. C++ guards the first construction of a
// function's static, so threads can look scenes up at the same time. A name that shares a function
// with others is tested again inside it, so a new variant needs an entry here and a branch there.
const std::map<std::string, SceneFn>& scenes() {
  static const std::map<std::string, SceneFn> table = {
      {"meadow", meadowScene}, {"garden", meadowScene}, {"farm", meadowScene},
      {"forest", meadowScene}, {"bamboo", meadowScene}, {"rainbow", rainbowScene},
      {"stage", stageScene},   {"room", roomScene},     {"classroom", roomScene},
      {"town", townScene},     {"road", roadScene},     {"space", spaceScene},
      {"ice", iceScene},       {"snow", iceScene},      {"night_snow", iceScene},
      {"pond", pondScene},
  };
  return table;
}

} // namespace

void drawScene(cairo_t* cr, const Item& item, double width, double h) {
  // the design area is 1024 points wide, centred; what is wider is margin
  double w = std::min(width, 1024.0), m = (width - w) / 2;
  cairo_save(cr);
  // Moves x = 0 to the left edge of the design area, so margins have negative x: a width of 1236
  // gives w = 1024 and m = 106, and a width of 800 gives w = 800 and no margin.
  cairo_translate(cr, m, 0);
  const std::string& scene = item.str("scene", "meadow");
  // Seeded from the item's file, so two pictures of one scene can have their own scatter, and
  // renaming a file can rearrange it.
  const uint32_t seed = Random::seedOf(item.file);
  Rgba skyC = parseColour(item.str("sky", "#8fd3ff"));
  auto draw = scenes().find(scene);
  if (draw != scenes().end())
    draw->second(cr, scene, m, w, h, skyC, seed);
  else
    sky(cr, m, w, h, skyC);
  // Text goes over the finished scene. The title starts at 190 and shrinks to fit 0.8 w, about 819
  // points on the full design area.
  if (item.has("title")) {
    drawText(cr, item.str("title"), w / 2, h * 0.42, 190, w * 0.8, parseColour("#ff5d8f"), kWhite,
             10);
    // Looked at only when there is a title. An empty text draws nothing.
    drawText(cr, item.str("sub"), w / 2, h * 0.62, 64, w * 0.7, parseColour("#4263eb"), kWhite, 6);
  }
  cairo_restore(cr);
}

} // namespace assetgen::img

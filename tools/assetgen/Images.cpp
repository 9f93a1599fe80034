// Image recipes. Sections:
//   [bg]       full-screen scenes
//   [ui]       panels, buttons, cards, keys, words, icons
//   [inst]     instrument pieces
//   [boards]   bubbles, glyphs, balloons, flags, notes, clouds, planets, particle textures
#include "tools/assetgen/Images.h"

#include "tools/assetgen/Skeletons.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <vector>

namespace assetgen {

namespace {

const Rgba kWhite{1, 1, 1, 1};
const Rgba kInk{0.2, 0.15, 0.25, 1};

// Deterministic pseudo-random numbers for scattering decorations.
struct Scatter {
  uint32_t s;
  explicit Scatter(uint32_t seed) : s(seed ? seed : 1) {}
  double next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return (s & 0xffffff) / double(0x1000000);
  }
};

// ---------------------------------------------------------------------------------------------
// [bg] scenes
// ---------------------------------------------------------------------------------------------

void sky(cairo_t* cr, double w, double h, Rgba top) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
  Rgba low = lighter(top, 0.55);
  cairo_pattern_add_color_stop_rgb(p, 1, low.r, low.g, low.b);
  cairo_rectangle(cr, 0, 0, w, h);
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void cloudShape(cairo_t* cr, double x, double y, double s) {
  ellipsePath(cr, x, y, 0.5 * s, 0.28 * s);
  ellipsePath(cr, x - 0.3 * s, y + 0.05 * s, 0.3 * s, 0.22 * s);
  ellipsePath(cr, x + 0.3 * s, y + 0.05 * s, 0.32 * s, 0.2 * s);
  ellipsePath(cr, x + 0.05 * s, y - 0.15 * s, 0.3 * s, 0.25 * s);
}

void sun(cairo_t* cr, double x, double y, double r) {
  setColour(cr, parseColour("#ffe066"));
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
  cairo_arc(cr, x, y + r * 0.1, r * 0.4, 0.2 * M_PI, 0.8 * M_PI);
  cairo_set_line_width(cr, r * 0.08);
  cairo_stroke(cr);
}

void hills(cairo_t* cr, double w, double h, double top, Rgba c) {
  cairo_move_to(cr, 0, h);
  cairo_line_to(cr, 0, top + 40);
  cairo_curve_to(cr, w * 0.2, top - 60, w * 0.35, top - 40, w * 0.5, top + 10);
  cairo_curve_to(cr, w * 0.65, top + 50, w * 0.8, top - 70, w, top);
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  fillOutline(cr, c, 0);
}

void tree(cairo_t* cr, double x, double base, double s, Rgba leaf) {
  cairo_rectangle(cr, x - 0.08 * s, base - 0.5 * s, 0.16 * s, 0.5 * s);
  fillOutline(cr, parseColour("#8d5524"), 0);
  ellipsePath(cr, x, base - 0.75 * s, 0.38 * s, 0.38 * s);
  ellipsePath(cr, x - 0.25 * s, base - 0.6 * s, 0.25 * s, 0.22 * s);
  ellipsePath(cr, x + 0.25 * s, base - 0.6 * s, 0.25 * s, 0.22 * s);
  fillOutline(cr, leaf, 0);
}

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

void snowflakes(cairo_t* cr, double w, double h, int n, uint32_t seed) {
  Scatter rnd(seed);
  setColour(cr, withAlpha(kWhite, 0.85));
  for (int i = 0; i < n; ++i) {
    double r = 2 + rnd.next() * 5;
    ellipsePath(cr, rnd.next() * w, rnd.next() * h, r, r);
  }
  cairo_fill(cr);
}

void stars(cairo_t* cr, double w, double h, int n, uint32_t seed) {
  Scatter rnd(seed);
  for (int i = 0; i < n; ++i) {
    double r = 3 + rnd.next() * 7;
    starPath(cr, rnd.next() * w, rnd.next() * h, r, r * 0.45, 5);
    setColour(cr, withAlpha(parseColour(i % 3 ? "#fff3bf" : "#ffffff"), 0.9));
    cairo_fill(cr);
  }
}

void drawScene(cairo_t* cr, const Item& item, double w, double h) {
  const std::string& scene = item.str("scene", "meadow");
  uint32_t seed = static_cast<uint32_t>(std::hash<std::string>{}(item.file) & 0xffffffff);
  Rgba skyC = parseColour(item.str("sky", "#8fd3ff"));
  if (scene == "meadow" || scene == "garden" || scene == "farm" || scene == "forest" ||
      scene == "bamboo") {
    if (!item.has("sky")) skyC = parseColour("#8fd3ff");
    sky(cr, w, h, skyC);
    sun(cr, w * 0.86, h * 0.14, 50);
    setColour(cr, withAlpha(kWhite, 0.9));
    cloudShape(cr, w * 0.2, h * 0.14, 150);
    cloudShape(cr, w * 0.55, h * 0.09, 110);
    cairo_fill(cr);
    hills(cr, w, h, h * 0.55, parseColour("#8ce99a"));
    hills(cr, w, h, h * 0.68, parseColour("#51cf66"));
    if (scene == "forest" || scene == "garden") {
      for (int i = 0; i < 6; ++i)
        tree(cr, 80 + i * 175, h * 0.66, 150 + (i % 2) * 40,
             parseColour(i % 2 ? "#2f9e44" : "#37b24d"));
    }
    if (scene == "bamboo") {
      for (int i = 0; i < 9; ++i) {
        double x = 40 + i * 120;
        cairo_rectangle(cr, x, h * 0.15, 22, h * 0.6);
        fillOutline(cr, parseColour("#82c91e"), 3);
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
      for (int i = 0; i < 16; ++i) {
        roundRect(cr, 380 + i * 40, h * 0.6, 14, 60, 4);
        fillOutline(cr, parseColour("#f1f3f5"), 2);
      }
      cairo_rectangle(cr, 370, h * 0.6 + 12, 650, 10);
      cairo_rectangle(cr, 370, h * 0.6 + 38, 650, 10);
      fillOutline(cr, parseColour("#f1f3f5"), 2);
    }
    Scatter rnd(seed);
    const char* petals[] = {"#ff8787", "#f783ac", "#ffd43b", "#ffffff", "#b197fc"};
    for (int i = 0; i < 40; ++i)
      flowerDot(cr, rnd.next() * w, h * 0.72 + rnd.next() * h * 0.26, 5 + rnd.next() * 4,
                parseColour(petals[i % 5]));
  } else if (scene == "rainbow") {
    sky(cr, w, h, skyC);
    const char* bands[] = {"#ff6b6b", "#ffa94d", "#ffe066", "#8ce99a", "#74c0fc", "#b197fc"};
    for (int i = 0; i < 6; ++i) {
      cairo_arc(cr, w / 2, h * 0.95, 520 - i * 38, M_PI, 2 * M_PI);
      setColour(cr, withAlpha(parseColour(bands[i]), 0.8));
      cairo_set_line_width(cr, 38);
      cairo_stroke(cr);
    }
    setColour(cr, kWhite);
    cloudShape(cr, 120, h * 0.88, 220);
    cloudShape(cr, w - 120, h * 0.88, 220);
    cairo_fill(cr);
    stars(cr, w, h * 0.4, 25, seed);
  } else if (scene == "stage") {
    sky(cr, w, h, skyC);
    // curtains and a wooden floor
    for (int side = 0; side < 2; ++side) {
      double x0 = side ? w - 130 : 0;
      cairo_rectangle(cr, x0, 0, 130, h * 0.8);
      fillOutline(cr, parseColour("#c92a2a"), 0);
      for (int k = 0; k < 4; ++k) {
        cairo_rectangle(cr, x0 + 15 + k * 30, 0, 8, h * 0.8);
        fillOutline(cr, parseColour("#a61e1e"), 0);
      }
    }
    cairo_rectangle(cr, 0, 0, w, 50);
    fillOutline(cr, parseColour("#c92a2a"), 0);
    for (int i = 0; i < 13; ++i) {
      cairo_arc(cr, 40 + i * 80, 50, 40, 0, M_PI);
      fillOutline(cr, parseColour("#e03131"), 0);
    }
    cairo_rectangle(cr, 0, h * 0.8, w, h * 0.2);
    fillOutline(cr, parseColour("#d9a066"), 0);
    for (int i = 0; i < 8; ++i) {
      cairo_rectangle(cr, 0, h * 0.8 + i * 20, w, 3);
      fillOutline(cr, parseColour("#b5804a"), 0);
    }
    stars(cr, w, h * 0.5, 20, seed);
  } else if (scene == "room" || scene == "classroom") {
    sky(cr, w, h, skyC);
    // wallpaper dots, a window and a floor
    Scatter rnd(seed);
    for (int y = 60; y < h * 0.72; y += 70)
      for (int x = 30 + (y / 70 % 2) * 35; x < w; x += 70) {
        ellipsePath(cr, x, y, 6, 6);
        setColour(cr, withAlpha(darker(skyC, 0.15), 0.6));
        cairo_fill(cr);
      }
    if (scene == "classroom") {
      roundRect(cr, w * 0.3, h * 0.12, w * 0.4, h * 0.22, 10);
      fillOutline(cr, parseColour("#2b8a3e"), 10);
      drawText(cr, "A B C  1 2 3", w / 2, h * 0.23, 46, w * 0.36, kWhite, kInk, 0);
    } else {
      roundRect(cr, w * 0.7, h * 0.1, 200, 160, 12);
      fillOutline(cr, parseColour("#a5d8ff"), 10);
      cairo_move_to(cr, w * 0.7 + 100, h * 0.1);
      cairo_line_to(cr, w * 0.7 + 100, h * 0.1 + 160);
      cairo_move_to(cr, w * 0.7, h * 0.1 + 80);
      cairo_line_to(cr, w * 0.7 + 200, h * 0.1 + 80);
      setColour(cr, kWhite);
      cairo_set_line_width(cr, 8);
      cairo_stroke(cr);
    }
    cairo_rectangle(cr, 0, h * 0.72, w, h * 0.28);
    fillOutline(cr, parseColour("#e8b07a"), 0);
    for (int i = 0; i < 12; ++i) {
      cairo_rectangle(cr, i * 90 + (i % 2) * 20, h * 0.72, 4, h * 0.28);
      fillOutline(cr, parseColour("#c98b52"), 0);
    }
  } else if (scene == "town") {
    sky(cr, w, h, skyC);
    sun(cr, w * 0.1, h * 0.12, 40);
    const char* walls[] = {"#ffa8a8", "#ffd8a8", "#b2f2bb", "#a5d8ff", "#d0bfff", "#fcc2d7"};
    for (int i = 0; i < 8; ++i) {
      double bw = 110, bh = 180 + (i * 37) % 120, x = i * 130 + 10;
      cairo_rectangle(cr, x, h * 0.78 - bh, bw, bh);
      fillOutline(cr, parseColour(walls[i % 6]), 3);
      for (int r = 0; r < 3; ++r) {
        cairo_rectangle(cr, x + 15, h * 0.78 - bh + 20 + r * 50, 30, 30);
        cairo_rectangle(cr, x + 65, h * 0.78 - bh + 20 + r * 50, 30, 30);
      }
      fillOutline(cr, parseColour("#fff9db"), 2);
    }
    cairo_rectangle(cr, 0, h * 0.78, w, h * 0.22);
    fillOutline(cr, parseColour("#69db7c"), 0);
    // bunting
    for (int i = 0; i < 20; ++i) {
      cairo_move_to(cr, i * 52, 40);
      cairo_line_to(cr, i * 52 + 52, 40);
      cairo_line_to(cr, i * 52 + 26, 80);
      cairo_close_path(cr);
      const char* c[] = {"#fa5252", "#fcc419", "#339af0", "#51cf66"};
      fillOutline(cr, parseColour(c[i % 4]), 0);
    }
  } else if (scene == "road") {
    sky(cr, w, h, parseColour("#74c0fc"));
    setColour(cr, kWhite);
    cloudShape(cr, w * 0.3, h * 0.12, 160);
    cloudShape(cr, w * 0.75, h * 0.2, 120);
    cairo_fill(cr);
    hills(cr, w, h, h * 0.5, parseColour("#8ce99a"));
    cairo_rectangle(cr, 0, h * 0.72, w, h * 0.28);
    fillOutline(cr, parseColour("#495057"), 0);
    for (int i = 0; i < 10; ++i) {
      cairo_rectangle(cr, i * 110 + 20, h * 0.85, 60, 10);
      fillOutline(cr, parseColour("#ffe066"), 0);
    }
    // water on the right for the boat
    cairo_rectangle(cr, w * 0.78, h * 0.5, w * 0.22, h * 0.22);
    fillOutline(cr, parseColour("#4dabf7"), 0);
  } else if (scene == "space") {
    sky(cr, w, h, parseColour("#2b1055"));
    stars(cr, w, h, 70, seed);
    ellipsePath(cr, w * 0.5, h * 0.5, 60, 60);
    setColour(cr, withAlpha(parseColour("#e599f7"), 0.25));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, h * 0.75, w, h * 0.25);
    fillOutline(cr, parseColour("#7048e8"), 0);
    Scatter rnd(seed + 7);
    for (int i = 0; i < 14; ++i) {
      ellipsePath(cr, rnd.next() * w, h * 0.78 + rnd.next() * h * 0.2, 20 + rnd.next() * 25, 8);
      setColour(cr, parseColour("#5f3dc4"));
      cairo_fill(cr);
    }
  } else if (scene == "ice" || scene == "snow" || scene == "night_snow") {
    Rgba top = scene == "night_snow" ? parseColour("#1c2b5a") : parseColour("#a5d8ff");
    sky(cr, w, h, top);
    if (scene == "night_snow") {
      stars(cr, w, h * 0.5, 40, seed);
      ellipsePath(cr, w * 0.85, h * 0.15, 45, 45);
      fillOutline(cr, parseColour("#fff3bf"), 0);
    } else {
      sun(cr, w * 0.12, h * 0.12, 40);
    }
    if (scene == "ice") {
      for (int i = 0; i < 4; ++i) {
        cairo_move_to(cr, i * 280 - 40, h * 0.6);
        cairo_line_to(cr, i * 280 + 110, h * 0.3 + (i % 2) * 60);
        cairo_line_to(cr, i * 280 + 260, h * 0.6);
        cairo_close_path(cr);
        fillOutline(cr, parseColour("#e7f5ff"), 3);
      }
      cairo_rectangle(cr, 0, h * 0.6, w, h * 0.4);
      fillOutline(cr, parseColour("#d0ebff"), 0);
      cairo_rectangle(cr, 0, h * 0.56, w, 30);
      fillOutline(cr, parseColour("#339af0"), 0);
    } else {
      hills(cr, w, h, h * 0.6, parseColour("#f1f3f5"));
      hills(cr, w, h, h * 0.72, kWhite);
      for (int i = 0; i < 5; ++i) {
        double x = 100 + i * 210, base = h * 0.66;
        for (int k = 0; k < 3; ++k) {
          cairo_move_to(cr, x - 60 + k * 12, base - k * 45);
          cairo_line_to(cr, x, base - 70 - k * 45);
          cairo_line_to(cr, x + 60 - k * 12, base - k * 45);
          cairo_close_path(cr);
        }
        fillOutline(cr, parseColour("#2b8a3e"), 0);
      }
    }
    snowflakes(cr, w, h, 120, seed);
  } else if (scene == "pond") {
    sky(cr, w, h, parseColour("#99e9f2"));
    sun(cr, w * 0.85, h * 0.12, 45);
    hills(cr, w, h, h * 0.45, parseColour("#69db7c"));
    ellipsePath(cr, w / 2, h * 0.8, w * 0.55, h * 0.25);
    fillOutline(cr, parseColour("#3bc9db"), 0);
    Scatter rnd(seed);
    for (int i = 0; i < 7; ++i) {
      double x = 80 + i * 145, y = h * 0.72 + rnd.next() * 150;
      cairo_move_to(cr, x, y);
      cairo_arc(cr, x, y, 45, 0.2, 2 * M_PI - 0.2);
      cairo_close_path(cr);
      fillOutline(cr, parseColour("#40c057"), 3);
    }
    for (int i = 0; i < 10; ++i) {
      cairo_rectangle(cr, 20 + i * 100, h * 0.42, 6, 90);
      fillOutline(cr, parseColour("#2f9e44"), 0);
      ellipsePath(cr, 23 + i * 100, h * 0.42, 8, 20);
      fillOutline(cr, parseColour("#8d5524"), 0);
    }
  } else {
    sky(cr, w, h, skyC);
  }
  if (item.has("title")) {
    drawText(cr, item.str("title"), w / 2, h * 0.42, 190, w * 0.8, parseColour("#ff5d8f"), kWhite,
             10);
    drawText(cr, item.str("sub"), w / 2, h * 0.62, 64, w * 0.7, parseColour("#4263eb"), kWhite, 6);
  }
}

// ---------------------------------------------------------------------------------------------
// [ui]
// ---------------------------------------------------------------------------------------------

void speakerIcon(cairo_t* cr, double cx, double cy, double s, Rgba ink, bool off) {
  cairo_move_to(cr, cx - 0.35 * s, cy - 0.12 * s);
  cairo_line_to(cr, cx - 0.15 * s, cy - 0.12 * s);
  cairo_line_to(cr, cx + 0.08 * s, cy - 0.32 * s);
  cairo_line_to(cr, cx + 0.08 * s, cy + 0.32 * s);
  cairo_line_to(cr, cx - 0.15 * s, cy + 0.12 * s);
  cairo_line_to(cr, cx - 0.35 * s, cy + 0.12 * s);
  cairo_close_path(cr);
  setColour(cr, ink);
  cairo_fill(cr);
  cairo_set_line_width(cr, 0.06 * s);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (off) {
    cairo_move_to(cr, cx + 0.18 * s, cy - 0.15 * s);
    cairo_line_to(cr, cx + 0.4 * s, cy + 0.15 * s);
    cairo_move_to(cr, cx + 0.4 * s, cy - 0.15 * s);
    cairo_line_to(cr, cx + 0.18 * s, cy + 0.15 * s);
  } else {
    cairo_arc(cr, cx + 0.08 * s, cy, 0.2 * s, -0.8, 0.8);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx + 0.08 * s, cy, 0.33 * s, -0.8, 0.8);
  }
  cairo_stroke(cr);
}

void noteIcon(cairo_t* cr, double cx, double cy, double s, Rgba ink) {
  setColour(cr, ink);
  ellipsePath(cr, cx - 0.12 * s, cy + 0.22 * s, 0.14 * s, 0.1 * s);
  cairo_fill(cr);
  cairo_rectangle(cr, cx - 0.01 * s, cy - 0.32 * s, 0.05 * s, 0.55 * s);
  cairo_fill(cr);
  cairo_move_to(cr, cx + 0.04 * s, cy - 0.32 * s);
  cairo_curve_to(cr, cx + 0.2 * s, cy - 0.25 * s, cx + 0.28 * s, cy - 0.15 * s, cx + 0.2 * s, cy);
  cairo_set_line_width(cr, 0.06 * s);
  cairo_stroke(cr);
}

} // namespace

void drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double s, Rgba ink) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (name == "play") {
    cairo_move_to(cr, cx - 0.22 * s, cy - 0.3 * s);
    cairo_line_to(cr, cx + 0.32 * s, cy);
    cairo_line_to(cr, cx - 0.22 * s, cy + 0.3 * s);
    cairo_close_path(cr);
    setColour(cr, ink);
    cairo_fill(cr);
  } else if (name == "speaker" || name == "speaker_off") {
    speakerIcon(cr, cx, cy, s, ink, name == "speaker_off");
  } else if (name == "note" || name == "note_off") {
    noteIcon(cr, cx, cy, s, ink);
    if (name == "note_off") {
      cairo_move_to(cr, cx - 0.35 * s, cy - 0.35 * s);
      cairo_line_to(cr, cx + 0.35 * s, cy + 0.35 * s);
      setColour(cr, parseColour("#e03131"));
      cairo_set_line_width(cr, 0.08 * s);
      cairo_stroke(cr);
    }
  } else if (name == "home") {
    cairo_move_to(cr, cx - 0.35 * s, cy);
    cairo_line_to(cr, cx, cy - 0.32 * s);
    cairo_line_to(cr, cx + 0.35 * s, cy);
    cairo_close_path(cr);
    cairo_rectangle(cr, cx - 0.24 * s, cy, 0.48 * s, 0.3 * s);
    setColour(cr, ink);
    cairo_fill(cr);
  } else if (name == "gear") {
    starPath(cr, cx, cy, 0.38 * s, 0.28 * s, 8);
    setColour(cr, ink);
    cairo_fill(cr);
    ellipsePath(cr, cx, cy, 0.12 * s, 0.12 * s);
    setColour(cr, parseColour("#868e96"));
    cairo_fill(cr);
  } else if (name == "grid") {
    setColour(cr, ink);
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 2; ++j)
        roundRect(cr, cx - 0.3 * s + i * 0.33 * s, cy - 0.3 * s + j * 0.33 * s, 0.27 * s, 0.27 * s,
                  0.05 * s);
    cairo_fill(cr);
  } else if (name == "cross") {
    cairo_move_to(cr, cx - 0.22 * s, cy - 0.22 * s);
    cairo_line_to(cr, cx + 0.22 * s, cy + 0.22 * s);
    cairo_move_to(cr, cx + 0.22 * s, cy - 0.22 * s);
    cairo_line_to(cr, cx - 0.22 * s, cy + 0.22 * s);
    setColour(cr, ink);
    cairo_set_line_width(cr, 0.12 * s);
    cairo_stroke(cr);
  } else if (name == "list") {
    setColour(cr, ink);
    for (int i = 0; i < 3; ++i) {
      ellipsePath(cr, cx - 0.25 * s, cy - 0.2 * s + i * 0.2 * s, 0.05 * s, 0.05 * s);
      cairo_fill(cr);
      cairo_move_to(cr, cx - 0.12 * s, cy - 0.2 * s + i * 0.2 * s);
      cairo_line_to(cr, cx + 0.3 * s, cy - 0.2 * s + i * 0.2 * s);
    }
    cairo_set_line_width(cr, 0.07 * s);
    cairo_stroke(cr);
  } else if (name == "abc") {
    drawText(cr, "ABC", cx, cy, s * 0.5, s * 0.9, ink, kWhite, 0);
  } else if (name == "face") {
    ellipsePath(cr, cx, cy, 0.34 * s, 0.34 * s);
    fillOutline(cr, parseColour("#ffd43b"), 0.03 * s);
    setColour(cr, kInk);
    ellipsePath(cr, cx - 0.12 * s, cy - 0.08 * s, 0.04 * s, 0.06 * s);
    ellipsePath(cr, cx + 0.12 * s, cy - 0.08 * s, 0.04 * s, 0.06 * s);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + 0.02 * s, 0.18 * s, 0.2 * M_PI, 0.8 * M_PI);
    cairo_set_line_width(cr, 0.04 * s);
    cairo_stroke(cr);
  } else if (name == "drum" || name == "piano" || name == "guitar" || name == "trumpet" ||
             name == "xylophone") {
    double w = s * 0.9, h = s * 0.75;
    cairo_translate(cr, cx - w / 2, cy - h / 2);
    const char* colour = name == "drum"      ? "#e03131"
                         : name == "piano"   ? "#c2255c"
                         : name == "guitar"  ? "#e8590c"
                         : name == "trumpet" ? "#fab005"
                                             : "#8d6e63";
    drawInstrument(cr, name == "piano" ? "mini_piano" : name, w, h, parseColour(colour), "");
  }
  cairo_restore(cr);
}

namespace {

void drawButton(cairo_t* cr, const Item& item, double w, double h) {
  Rgba c = parseColour(item.str("colour", "#4dabf7"));
  const std::string& shape = item.str("shape", "round");
  double m = 4;
  if (shape == "circle")
    ellipsePath(cr, w / 2, h / 2, w / 2 - m, h / 2 - m);
  else
    roundRect(cr, m, m, w - 2 * m, h - 2 * m, shape == "pill" ? h / 2 : std::min(w, h) * 0.22);
  fillOutline(cr, c, 4);
  // a soft highlight on the upper half
  if (shape == "circle")
    ellipsePath(cr, w / 2, h * 0.32, w * 0.32, h * 0.14);
  else
    roundRect(cr, w * 0.15, h * 0.1, w * 0.7, h * 0.18, h * 0.09);
  setColour(cr, withAlpha(kWhite, 0.35));
  cairo_fill(cr);
  if (item.number("ring", 0) > 0) {
    if (shape == "circle")
      ellipsePath(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
    else
      roundRect(cr, 2, 2, w - 4, h - 4, std::min(w, h) * 0.22);
    setColour(cr, parseColour("#f76707"));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
  }
  const std::string& icon = item.str("icon");
  const std::string& label = item.str("label");
  Rgba ink = lighter(darker(c, 0.7), 0.05);
  if (!icon.empty() && !label.empty()) {
    drawIcon(cr, icon, w / 2, h * 0.42, std::min(w, h) * 0.62, icon == "face" ? ink : kWhite);
    drawText(cr, label, w / 2, h * 0.8, h * 0.2, w * 0.86, kWhite, ink, 2.5);
  } else if (!icon.empty()) {
    drawIcon(cr, icon, w / 2, h / 2, std::min(w, h) * 0.8, kWhite);
  } else {
    drawText(cr, label, w / 2, h / 2, h * 0.4, w * 0.82, kWhite, ink, 3);
  }
}

void drawPanel(cairo_t* cr, const Item& item, double w, double h) {
  Rgba c = parseColour(item.str("colour", "#ffe066"));
  bool flat = item.number("flat", 0) > 0;
  roundRect(cr, 4, 4, w - 8, h - 8, std::min(w, h) * (flat ? 0.12 : 0.1));
  fillOutline(cr, c, 6);
  if (!flat) {
    roundRect(cr, 18, 18, w - 36, h - 36, std::min(w, h) * 0.08);
    setColour(cr, lighter(c, 0.35));
    cairo_fill(cr);
    // little studs in the corners
    for (int i = 0; i < 4; ++i) {
      ellipsePath(cr, i % 2 ? w - 14 : 14, i / 2 ? h - 14 : 14, 5, 5);
      setColour(cr, darker(c, 0.3));
      cairo_fill(cr);
    }
  } else {
    // planks or grain lines so a long board does not look empty
    for (double y = h * 0.2; y < h; y += h * 0.2) {
      cairo_move_to(cr, 12, y);
      cairo_line_to(cr, w - 12, y);
    }
    setColour(cr, withAlpha(darker(c, 0.2), 0.5));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  }
  if (item.has("title"))
    drawText(cr, item.str("title"), w / 2, item.number("title_y", 60), 44, w * 0.8, kWhite,
             darker(c, 0.5), 4);
  // rows="Text@y;Text@y": labels at a distance from the top (for the settings toggles)
  for (const auto& row : splitList(item.str("rows"), ';')) {
    size_t at = row.find('@');
    if (at == std::string::npos) continue;
    double y = std::atof(row.substr(at + 1).c_str());
    drawText(cr, row.substr(0, at), w * 0.36, y, 40, w * 0.45, darker(c, 0.6), kWhite, 0);
  }
}

void drawCard(cairo_t* cr, const Item& item, double w, double h) {
  Rgba c = parseColour(item.str("colour", "#ff922b"));
  roundRect(cr, 5, 5, w - 10, h - 10, 28);
  fillOutline(cr, c, 7);
  roundRect(cr, 22, 22, w - 44, h * 0.62, 20);
  setColour(cr, lighter(c, 0.6));
  cairo_fill(cr);
  drawIcon(cr, item.str("icon"), w / 2, 22 + h * 0.31, w * 0.62, c);
  drawText(cr, item.str("label"), w / 2, h * 0.84, 48, w * 0.8, kWhite, darker(c, 0.45), 4);
}

void drawKey(cairo_t* cr, const Item& item, double w, double h) {
  Rgba c = parseColour(item.str("colour", "#ffffff"));
  bool lit = item.number("lit", 0) > 0;
  bool black = c.r + c.g + c.b < 0.9 || w < 80;
  // keys are flat topped (they sit under a body) and rounded at the bottom
  cairo_new_path(cr);
  double r = std::min(w * 0.2, 16.0);
  cairo_move_to(cr, 1, 0);
  cairo_line_to(cr, w - 1, 0);
  cairo_line_to(cr, w - 1, h - r);
  cairo_arc(cr, w - 1 - r, h - r, r, 0, M_PI / 2);
  cairo_arc(cr, 1 + r, h - r, r, M_PI / 2, M_PI);
  cairo_close_path(cr);
  fillOutline(cr, c, 2);
  if (lit) {
    roundRect(cr, w * 0.15, h * 0.55, w * 0.7, h * 0.35, 8);
    setColour(cr, withAlpha(kWhite, 0.55));
    cairo_fill(cr);
  }
  if (!black && item.has("label"))
    drawText(cr, item.str("label"), w / 2, h * 0.85, 30, w * 0.7, parseColour("#868e96"), kWhite,
             0);
  if (black) {
    roundRect(cr, w * 0.2, h * 0.05, w * 0.15, h * 0.75, 4);
    setColour(cr, withAlpha(kWhite, 0.25));
    cairo_fill(cr);
  }
}

void drawWord(cairo_t* cr, const Item& item, double w, double h) {
  Rgba c = parseColour(item.str("colour", "#ff5d8f"));
  drawText(cr, item.str("text"), w / 2, h / 2, h * 0.9, w * 0.96, c, kWhite, h * 0.07);
}

// ---------------------------------------------------------------------------------------------
// [boards]
// ---------------------------------------------------------------------------------------------

void drawBubble(cairo_t* cr, Rgba c, double w, double h) {
  cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.35, h * 0.3, 2, w / 2, h / 2, w / 2);
  Rgba in = lighter(c, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 0, in.r, in.g, in.b, 0.95);
  cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0.95);
  ellipsePath(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
  setColour(cr, darker(c, 0.25));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  ellipsePath(cr, w * 0.32, h * 0.26, w * 0.12, h * 0.07);
  setColour(cr, withAlpha(kWhite, 0.8));
  cairo_fill(cr);
}

void drawBalloon(cairo_t* cr, const Item& item, double w, double h) {
  Rgba c = parseColour(item.str("colour", "#fa5252"));
  // The knot sits at 30 % of the height from the bottom: the anchor of the balloon.
  double knotY = h * 0.7;
  cairo_move_to(cr, w / 2, knotY);
  cairo_curve_to(cr, w * 0.4, h * 0.8, w * 0.6, h * 0.9, w / 2, h - 2);
  setColour(cr, parseColour("#868e96"));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  ellipsePath(cr, w / 2, knotY * 0.5 + 2, w / 2 - 4, knotY * 0.5 - 2);
  fillOutline(cr, c, 3);
  cairo_move_to(cr, w / 2 - 7, knotY + 6);
  cairo_line_to(cr, w / 2, knotY - 2);
  cairo_line_to(cr, w / 2 + 7, knotY + 6);
  cairo_close_path(cr);
  fillOutline(cr, c, 2);
  ellipsePath(cr, w * 0.33, knotY * 0.28, w * 0.1, knotY * 0.12);
  setColour(cr, withAlpha(kWhite, 0.55));
  cairo_fill(cr);
  bool light = c.r + c.g + c.b > 2.2;
  drawText(cr, item.str("label"), w / 2, knotY * 0.55, 26, w * 0.8, light ? kInk : kWhite,
           light ? kWhite : darker(c, 0.5), 2);
}

void stripes(cairo_t* cr, double x, double y, double w, double h, bool vertical,
             const std::vector<std::string>& colours) {
  size_t n = colours.size();
  for (size_t i = 0; i < n; ++i) {
    if (vertical)
      cairo_rectangle(cr, x + w * i / n, y, w / n + 0.5, h);
    else
      cairo_rectangle(cr, x, y + h * i / n, w, h / n + 0.5);
    setColour(cr, parseColour(colours[i]));
    cairo_fill(cr);
  }
}

void drawFlag(cairo_t* cr, const Item& item, double w, double h) {
  const std::string& d = item.str("design");
  double fx = 8, fy = 6, fw = w - 16, fh = h * 0.66;
  // the flag pole on the left (the sprite's anchor is at 10 % of its width)
  cairo_rectangle(cr, 3, 2, 6, h - 4);
  fillOutline(cr, parseColour("#adb5bd"), 0);
  cairo_save(cr);
  roundRect(cr, fx, fy, fw, fh, 6);
  cairo_clip(cr);
  auto star = [&](double x, double y, double r, const char* col) {
    starPath(cr, x, y, r, r * 0.42, 5);
    setColour(cr, parseColour(col));
    cairo_fill(cr);
  };
  if (d == "france")
    stripes(cr, fx, fy, fw, fh, true, {"#0055a4", "#ffffff", "#ef4135"});
  else if (d == "germany")
    stripes(cr, fx, fy, fw, fh, false, {"#000000", "#dd0000", "#ffce00"});
  else if (d == "italy")
    stripes(cr, fx, fy, fw, fh, true, {"#009246", "#ffffff", "#ce2b37"});
  else if (d == "ireland")
    stripes(cr, fx, fy, fw, fh, true, {"#169b62", "#ffffff", "#ff883e"});
  else if (d == "russia")
    stripes(cr, fx, fy, fw, fh, false, {"#ffffff", "#0039a6", "#d52b1e"});
  else if (d == "mexico") {
    stripes(cr, fx, fy, fw, fh, true, {"#006847", "#ffffff", "#ce1126"});
    ellipsePath(cr, fx + fw / 2, fy + fh / 2, fh * 0.14, fh * 0.14);
    setColour(cr, parseColour("#8c5a2b"));
    cairo_fill(cr);
  } else if (d == "spain") {
    stripes(cr, fx, fy, fw, fh, false, {"#aa151b", "#f1bf00", "#f1bf00", "#aa151b"});
  } else if (d == "japan") {
    stripes(cr, fx, fy, fw, fh, false, {"#ffffff"});
    ellipsePath(cr, fx + fw / 2, fy + fh / 2, fh * 0.3, fh * 0.3);
    setColour(cr, parseColour("#bc002d"));
    cairo_fill(cr);
  } else if (d == "india") {
    stripes(cr, fx, fy, fw, fh, false, {"#ff9933", "#ffffff", "#138808"});
    ellipsePath(cr, fx + fw / 2, fy + fh / 2, fh * 0.12, fh * 0.12);
    setColour(cr, parseColour("#000080"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
  } else if (d == "usa") {
    std::vector<std::string> s;
    for (int i = 0; i < 13; ++i)
      s.push_back(i % 2 ? "#ffffff" : "#b22234");
    stripes(cr, fx, fy, fw, fh, false, s);
    cairo_rectangle(cr, fx, fy, fw * 0.42, fh * 7 / 13);
    setColour(cr, parseColour("#3c3b6e"));
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j)
        star(fx + 8 + j * fw * 0.1, fy + 7 + i * fh * 0.16, 3.5, "#ffffff");
  } else if (d == "uk") {
    stripes(cr, fx, fy, fw, fh, false, {"#012169"});
    cairo_set_line_width(cr, fh * 0.2);
    setColour(cr, kWhite);
    cairo_move_to(cr, fx, fy);
    cairo_line_to(cr, fx + fw, fy + fh);
    cairo_move_to(cr, fx + fw, fy);
    cairo_line_to(cr, fx, fy + fh);
    cairo_stroke(cr);
    cairo_set_line_width(cr, fh * 0.07);
    setColour(cr, parseColour("#c8102e"));
    cairo_move_to(cr, fx, fy);
    cairo_line_to(cr, fx + fw, fy + fh);
    cairo_move_to(cr, fx + fw, fy);
    cairo_line_to(cr, fx, fy + fh);
    cairo_stroke(cr);
    cairo_rectangle(cr, fx + fw / 2 - fh * 0.17, fy, fh * 0.34, fh);
    cairo_rectangle(cr, fx, fy + fh / 2 - fh * 0.17, fw, fh * 0.34);
    setColour(cr, kWhite);
    cairo_fill(cr);
    cairo_rectangle(cr, fx + fw / 2 - fh * 0.1, fy, fh * 0.2, fh);
    cairo_rectangle(cr, fx, fy + fh / 2 - fh * 0.1, fw, fh * 0.2);
    setColour(cr, parseColour("#c8102e"));
    cairo_fill(cr);
  } else if (d == "canada") {
    stripes(cr, fx, fy, fw, fh, true, {"#d80621", "#ffffff", "#ffffff", "#d80621"});
    starPath(cr, fx + fw / 2, fy + fh / 2, fh * 0.3, fh * 0.16, 7);
    setColour(cr, parseColour("#d80621"));
    cairo_fill(cr);
  } else if (d == "brazil") {
    stripes(cr, fx, fy, fw, fh, false, {"#009c3b"});
    cairo_move_to(cr, fx + fw / 2, fy + 6);
    cairo_line_to(cr, fx + fw - 10, fy + fh / 2);
    cairo_line_to(cr, fx + fw / 2, fy + fh - 6);
    cairo_line_to(cr, fx + 10, fy + fh / 2);
    cairo_close_path(cr);
    setColour(cr, parseColour("#ffdf00"));
    cairo_fill(cr);
    ellipsePath(cr, fx + fw / 2, fy + fh / 2, fh * 0.22, fh * 0.22);
    setColour(cr, parseColour("#002776"));
    cairo_fill(cr);
  } else if (d == "china") {
    stripes(cr, fx, fy, fw, fh, false, {"#de2910"});
    star(fx + fw * 0.17, fy + fh * 0.28, fh * 0.15, "#ffde00");
    for (int i = 0; i < 4; ++i)
      star(fx + fw * 0.33, fy + fh * (0.1 + i * 0.12), fh * 0.05, "#ffde00");
  } else if (d == "sweden") {
    stripes(cr, fx, fy, fw, fh, false, {"#006aa7"});
    cairo_rectangle(cr, fx + fw * 0.3, fy, fh * 0.2, fh);
    cairo_rectangle(cr, fx, fy + fh * 0.4, fw, fh * 0.2);
    setColour(cr, parseColour("#fecc00"));
    cairo_fill(cr);
  } else {
    stripes(cr, fx, fy, fw, fh, false, {"#ced4da"});
  }
  cairo_restore(cr);
  roundRect(cr, fx, fy, fw, fh, 6);
  setColour(cr, parseColour("#495057"));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  drawText(cr, item.str("label"), fx + fw / 2, h * 0.84, 26, fw, kInk, kWhite, 2.5);
}

void drawNote(cairo_t* cr, int style, Rgba c, double w, double h) {
  auto head = [&](double x, double y) {
    ellipsePath(cr, x, y, w * 0.2, h * 0.11);
    fillOutline(cr, c, 3);
  };
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  if (style == 2) {
    // two beamed notes
    head(w * 0.27, h * 0.8);
    head(w * 0.72, h * 0.72);
    cairo_move_to(cr, w * 0.44, h * 0.78);
    cairo_line_to(cr, w * 0.44, h * 0.2);
    cairo_line_to(cr, w * 0.89, h * 0.12);
    cairo_line_to(cr, w * 0.89, h * 0.7);
    setColour(cr, darker(c, 0.35));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
  } else {
    head(w * 0.38, h * 0.8);
    cairo_move_to(cr, w * 0.56, h * 0.78);
    cairo_line_to(cr, w * 0.56, h * 0.1);
    if (style == 1) cairo_curve_to(cr, w * 0.8, h * 0.2, w * 0.92, h * 0.3, w * 0.8, h * 0.5);
    setColour(cr, darker(c, 0.35));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    if (style == 3) {
      starPath(cr, w * 0.78, h * 0.22, w * 0.18, w * 0.08, 5);
      fillOutline(cr, lighter(c, 0.3), 2);
    }
  }
}

void drawPlanet(cairo_t* cr, const Item& item, double w, double h) {
  Rgba c = parseColour(item.str("colour", "#ff922b"));
  const std::string& style = item.str("style", "ring");
  double r = std::min(w, h) * 0.36, cx = w / 2, cy = h - r - 6;
  ellipsePath(cr, cx, cy, r, r);
  fillOutline(cr, c, 4);
  if (style == "craters") {
    ellipsePath(cr, cx - r * 0.3, cy - r * 0.2, r * 0.2, r * 0.16);
    ellipsePath(cr, cx + r * 0.35, cy + r * 0.25, r * 0.15, r * 0.12);
    ellipsePath(cr, cx + r * 0.1, cy - r * 0.5, r * 0.1, r * 0.08);
    setColour(cr, darker(c, 0.2));
    cairo_fill(cr);
  } else if (style == "stripes") {
    cairo_save(cr);
    ellipsePath(cr, cx, cy, r, r);
    cairo_clip(cr);
    for (int i = -2; i <= 2; ++i)
      cairo_rectangle(cr, cx - r, cy + i * r * 0.4 - r * 0.08, 2 * r, r * 0.16);
    setColour(cr, lighter(c, 0.4));
    cairo_fill(cr);
    cairo_restore(cr);
  } else {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1.0, 0.3);
    cairo_arc(cr, 0, 0, r * 1.35, 0, 2 * M_PI);
    cairo_restore(cr);
    setColour(cr, parseColour("#ffe066"));
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
  }
  // planets smile too
  setColour(cr, kInk);
  ellipsePath(cr, cx - r * 0.3, cy - r * 0.05, r * 0.08, r * 0.11);
  ellipsePath(cr, cx + r * 0.3, cy - r * 0.05, r * 0.08, r * 0.11);
  cairo_fill(cr);
  cairo_arc(cr, cx, cy + r * 0.1, r * 0.3, 0.2 * M_PI, 0.8 * M_PI);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void drawParticleTexture(cairo_t* cr, const std::string& what, double w, double h) {
  double cx = w / 2, cy = h / 2, r = w / 2 - 1;
  if (what == "dot" || what == "snow") {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, what == "dot" ? 0.5 : 0.35, 1, 1, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    ellipsePath(cr, cx, cy, r, r);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    if (what == "snow") {
      setColour(cr, kWhite);
      cairo_set_line_width(cr, 2);
      for (int i = 0; i < 3; ++i) {
        double a = i * M_PI / 3;
        cairo_move_to(cr, cx - r * 0.9 * std::cos(a), cy - r * 0.9 * std::sin(a));
        cairo_line_to(cr, cx + r * 0.9 * std::cos(a), cy + r * 0.9 * std::sin(a));
      }
      cairo_stroke(cr);
    }
  } else if (what == "star") {
    starPath(cr, cx, cy, r, r * 0.42, 5);
    setColour(cr, kWhite);
    cairo_fill(cr);
  } else if (what == "flower") {
    for (int i = 0; i < 5; ++i) {
      double a = i * 2 * M_PI / 5;
      ellipsePath(cr, cx + r * 0.5 * std::cos(a), cy + r * 0.5 * std::sin(a), r * 0.42, r * 0.42);
    }
    setColour(cr, kWhite);
    cairo_fill(cr);
    ellipsePath(cr, cx, cy, r * 0.3, r * 0.3);
    setColour(cr, parseColour("#ffe066"));
    cairo_fill(cr);
  } else if (what == "note") {
    drawNote(cr, 1, kWhite, w, h);
  } else if (what == "heart") {
    heartPath(cr, cx, cy, r * 1.8);
    setColour(cr, kWhite);
    cairo_fill(cr);
  }
}

void drawFront(cairo_t* cr, Rgba c, double w, double h) {
  // bumpy moon ground with a few crystals, transparent above
  cairo_move_to(cr, 0, h);
  cairo_line_to(cr, 0, h * 0.45);
  for (int i = 0; i <= 8; ++i) {
    double x = w * i / 8;
    cairo_curve_to(cr, x - w / 24, h * (i % 2 ? 0.25 : 0.5), x + w / 24, h * (i % 2 ? 0.25 : 0.5),
                   x + w / 16, h * 0.4);
  }
  cairo_line_to(cr, w, h);
  cairo_close_path(cr);
  fillOutline(cr, c, 0);
  for (int i = 0; i < 6; ++i) {
    double x = 80 + i * 170, y = h * 0.55;
    cairo_move_to(cr, x - 14, y + 30);
    cairo_line_to(cr, x, y - 20);
    cairo_line_to(cr, x + 14, y + 30);
    cairo_close_path(cr);
    fillOutline(cr, parseColour(i % 2 ? "#63e6be" : "#fcc2d7"), 2);
  }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [inst]
// ---------------------------------------------------------------------------------------------

void drawInstrument(cairo_t* cr, const std::string& what, double w, double h, Rgba c,
                    const std::string& label) {
  cairo_save(cr);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  double line = std::max(2.0, std::min(w, h) * 0.025);
  auto drumShell = [&](double x, double y, double dw, double dh, double headH, Rgba shell) {
    // shell (a rounded box) with an elliptic head on top
    cairo_rectangle(cr, x, y + headH / 2, dw, dh - headH);
    ellipsePath(cr, x + dw / 2, y + dh - headH / 2, dw / 2, headH / 2);
    fillOutline(cr, shell, line);
    cairo_rectangle(cr, x + line, y + headH / 2, dw - 2 * line, dh - headH);
    setColour(cr, shell);
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
      double lx = x + dw * (0.1 + 0.2 * i);
      cairo_move_to(cr, lx, y + headH / 2);
      cairo_line_to(cr, lx, y + dh - headH / 2);
    }
    setColour(cr, parseColour("#dee2e6"));
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    ellipsePath(cr, x + dw / 2, y + headH / 2, dw / 2, headH / 2);
    fillOutline(cr, parseColour("#f8f9fa"), line);
  };
  if (what == "drum" || what == "floor_tom" || what == "tom" || what == "bongo" ||
      what == "snare") {
    double headH = what == "floor_tom" ? h * 0.3 : h * 0.38;
    double legs = what == "floor_tom" ? h * 0.12 : 0;
    if (legs > 0) {
      cairo_move_to(cr, w * 0.15, h - legs - 4);
      cairo_line_to(cr, w * 0.05, h - 2);
      cairo_move_to(cr, w * 0.85, h - legs - 4);
      cairo_line_to(cr, w * 0.95, h - 2);
      setColour(cr, parseColour("#868e96"));
      cairo_set_line_width(cr, line * 1.5);
      cairo_stroke(cr);
    }
    drumShell(line, line, w - 2 * line, h - 2 * line - legs, headH, c);
    if (what == "drum") {
      cairo_move_to(cr, w * 0.2, h * 0.05);
      cairo_line_to(cr, w * 0.45, h * 0.25);
      cairo_move_to(cr, w * 0.8, h * 0.05);
      cairo_line_to(cr, w * 0.55, h * 0.25);
      setColour(cr, parseColour("#8d5524"));
      cairo_set_line_width(cr, line * 1.6);
      cairo_stroke(cr);
    }
  } else if (what == "bass_drum") {
    ellipsePath(cr, w / 2, h / 2, w / 2 - line, h / 2 - line);
    fillOutline(cr, c, line * 1.5);
    ellipsePath(cr, w / 2, h / 2, w * 0.38, h * 0.38);
    fillOutline(cr, parseColour("#f8f9fa"), line);
    drawText(cr, label, w / 2, h / 2, h * 0.2, w * 0.6, c, kWhite, 0);
    for (int i = 0; i < 8; ++i) {
      double a = i * M_PI / 4;
      ellipsePath(cr, w / 2 + w * 0.44 * std::cos(a), h / 2 + h * 0.44 * std::sin(a), line * 1.6,
                  line * 1.6);
    }
    setColour(cr, parseColour("#dee2e6"));
    cairo_fill(cr);
  } else if (what == "cymbal") {
    // the cymbal near the top (anchor 0.6, 0.9) on a thin stand
    double sx = w * 0.6;
    cairo_move_to(cr, sx, h * 0.12);
    cairo_line_to(cr, sx, h - 12);
    cairo_move_to(cr, sx, h - 10);
    cairo_line_to(cr, sx - 40, h - 2);
    cairo_move_to(cr, sx, h - 10);
    cairo_line_to(cr, sx + 40, h - 2);
    setColour(cr, parseColour("#868e96"));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    ellipsePath(cr, sx, h * 0.12, w * 0.38, h * 0.07);
    fillOutline(cr, c, line);
    ellipsePath(cr, sx, h * 0.11, w * 0.08, h * 0.03);
    setColour(cr, darker(c, 0.25));
    cairo_fill(cr);
  } else if (what == "guitar") {
    // body on the left, neck rising to the right at about 10 degrees
    double bodyW = w * 0.42;
    cairo_save(cr);
    cairo_translate(cr, w * 0.42, h * 0.52);
    cairo_rotate(cr, -0.18);
    roundRect(cr, 0, -h * 0.08, w * 0.52, h * 0.16, h * 0.04);
    fillOutline(cr, parseColour("#8d5524"), line);
    for (int i = 1; i < 9; ++i) {
      cairo_move_to(cr, i * w * 0.058, -h * 0.08);
      cairo_line_to(cr, i * w * 0.058, h * 0.08);
    }
    setColour(cr, parseColour("#e9ecef"));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    roundRect(cr, w * 0.5, -h * 0.12, w * 0.08, h * 0.24, h * 0.03);
    fillOutline(cr, parseColour("#6b3e1b"), line);
    cairo_restore(cr);
    ellipsePath(cr, bodyW * 0.38, h * 0.52, bodyW * 0.36, h * 0.42);
    ellipsePath(cr, bodyW * 0.82, h * 0.52, bodyW * 0.28, h * 0.32);
    fillOutline(cr, c, line * 1.5);
    ellipsePath(cr, bodyW * 0.38, h * 0.52, bodyW * 0.3, h * 0.35);
    setColour(cr, lighter(c, 0.25));
    cairo_fill(cr);
    ellipsePath(cr, bodyW * 0.42, h * 0.48, bodyW * 0.17, h * 0.2);
    fillOutline(cr, parseColour("#3b2314"), line);
    roundRect(cr, bodyW * 0.05, h * 0.4, bodyW * 0.1, h * 0.24, 6);
    fillOutline(cr, parseColour("#6b3e1b"), line);
  } else if (what == "knob") {
    ellipsePath(cr, w / 2, h / 2, w / 2 - 3, h / 2 - 3);
    fillOutline(cr, c, 3);
    drawText(cr, label, w / 2, h / 2, h * 0.45, w * 0.7, kWhite, darker(c, 0.5), 2);
  } else if (what == "string") {
    ellipsePath(cr, 8, h / 2, 6, 6);
    fillOutline(cr, parseColour("#ced4da"), 2);
    cairo_move_to(cr, 14, h / 2);
    cairo_line_to(cr, w - 4, h / 2);
    setColour(cr, darker(c, 0.35));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    cairo_move_to(cr, 14, h / 2 - 1);
    cairo_line_to(cr, w - 4, h / 2 - 1);
    setColour(cr, c);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
  } else if (what == "trumpet" || what == "trumpet_body") {
    bool body = what == "trumpet_body";
    double tubeY = body ? h * 0.37 : h * 0.5, tubeH = body ? h * 0.18 : h * 0.24;
    // mouthpiece left, bell right, a loop under the tube
    if (body) {
      cairo_move_to(cr, w * 0.2, tubeY + tubeH);
      cairo_curve_to(cr, w * 0.2, h * 0.95, w * 0.85, h * 0.95, w * 0.85, tubeY + tubeH);
      setColour(cr, darker(c, 0.1));
      cairo_set_line_width(cr, tubeH * 0.7);
      cairo_stroke(cr);
    }
    roundRect(cr, w * 0.06, tubeY, w * 0.76, tubeH, tubeH / 2);
    fillOutline(cr, c, line);
    cairo_move_to(cr, w * 0.78, tubeY + tubeH * 0.2);
    cairo_line_to(cr, w - 3, tubeY - tubeH * 1.1);
    cairo_line_to(cr, w - 3, tubeY + tubeH * 2.1);
    cairo_line_to(cr, w * 0.78, tubeY + tubeH * 0.8);
    cairo_close_path(cr);
    fillOutline(cr, c, line);
    roundRect(cr, 2, tubeY + tubeH * 0.2, w * 0.07, tubeH * 0.6, tubeH * 0.3);
    fillOutline(cr, darker(c, 0.2), line);
    if (!body) {
      for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, w * (0.35 + i * 0.12), tubeY - tubeH * 0.9, w * 0.06, tubeH * 0.9);
        fillOutline(cr, darker(c, 0.1), line);
      }
    }
  } else if (what == "valve") {
    roundRect(cr, w * 0.25, h * 0.2, w * 0.5, h * 0.78, 6);
    fillOutline(cr, parseColour("#e9ecef"), 3);
    ellipsePath(cr, w / 2, h * 0.2, w / 2 - 3, h * 0.16);
    fillOutline(cr, c, 3);
    drawText(cr, label, w / 2, h * 0.2, h * 0.2, w * 0.6, kWhite, darker(c, 0.5), 2);
  } else if (what == "piano_top" || what == "piano_body" || what == "mini_piano") {
    if (what == "mini_piano") {
      roundRect(cr, 2, 2, w - 4, h - 4, 6);
      fillOutline(cr, c, 2);
      for (int i = 0; i < 6; ++i) {
        cairo_rectangle(cr, w * 0.1 + i * w * 0.135, h * 0.35, w * 0.12, h * 0.55);
        fillOutline(cr, kWhite, 1);
      }
      for (int i = 0; i < 5; ++i) {
        if (i == 2) continue;
        cairo_rectangle(cr, w * 0.19 + i * w * 0.135, h * 0.35, w * 0.07, h * 0.32);
        setColour(cr, kInk);
        cairo_fill(cr);
      }
    } else {
      roundRect(cr, 3, 3, w - 6, h - 6, 24);
      fillOutline(cr, c, 5);
      roundRect(cr, 20, 16, w - 40, h - 32, 16);
      setColour(cr, lighter(c, 0.2));
      cairo_fill(cr);
      if (what == "piano_top")
        drawText(cr, "Pipit", w * 0.18, h * 0.4, 48, w * 0.25, kWhite, darker(c, 0.4), 3);
    }
  } else if (what == "xylophone" || what == "xylophone_frame") {
    bool frame = what == "xylophone_frame";
    for (int k = 0; k < 2; ++k) {
      double y = frame ? (k ? h * 0.8 : h * 0.2) : (k ? h * 0.75 : h * 0.3);
      roundRect(cr, 4, y - h * 0.05, w - 8, h * 0.1, h * 0.05);
      fillOutline(cr, c, line);
    }
    if (!frame) {
      const char* bars[] = {"#ff6b6b", "#ffa94d", "#ffe066", "#8ce99a", "#74c0fc"};
      for (int i = 0; i < 5; ++i) {
        double bh = h * (0.9 - i * 0.1);
        roundRect(cr, w * (0.08 + i * 0.18), (h - bh) / 2, w * 0.14, bh, 4);
        fillOutline(cr, parseColour(bars[i]), line);
      }
    } else {
      for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, i ? w - 30 : 30, h * 0.2);
        cairo_line_to(cr, i ? w - 10 : 10, h - 4);
      }
      setColour(cr, darker(c, 0.3));
      cairo_set_line_width(cr, 10);
      cairo_stroke(cr);
    }
  } else if (what == "bar") {
    roundRect(cr, 4, 4, w - 8, h - 8, 14);
    fillOutline(cr, c, 4);
    roundRect(cr, w * 0.2, 14, w * 0.15, h - 28, 6);
    setColour(cr, withAlpha(kWhite, 0.35));
    cairo_fill(cr);
    for (int k = 0; k < 2; ++k) {
      ellipsePath(cr, w / 2, k ? h * 0.85 : h * 0.15, 6, 6);
      setColour(cr, parseColour("#adb5bd"));
      cairo_fill(cr);
    }
    drawText(cr, label, w / 2, h / 2, 40, w * 0.7, kWhite, darker(c, 0.45), 3);
  }
  cairo_restore(cr);
}

cairo_surface_t* drawImage(const Item& item, const Manifest& manifest, std::string& error) {
  const Size* size = manifest.sizeOf(item);
  if (!size) {
    error = "no size";
    return nullptr;
  }
  const std::string& k = item.kind;
  if (k == "hitshape") return drawHitShape(item, manifest, error);

  int w = size->w, h = size->h;
  cairo_surface_t* s = newSurface(w, h);
  cairo_t* cr = cairo_create(s);
  Rgba c = parseColour(item.str("colour", "#4dabf7"));
  if (k == "bg")
    drawScene(cr, item, w, h);
  else if (k == "fill") {
    cairo_rectangle(cr, 0, 0, w, h);
    setColour(cr, c);
    cairo_fill(cr);
  } else if (k == "panel")
    drawPanel(cr, item, w, h);
  else if (k == "button")
    drawButton(cr, item, w, h);
  else if (k == "card")
    drawCard(cr, item, w, h);
  else if (k == "key")
    drawKey(cr, item, w, h);
  else if (k == "word")
    drawWord(cr, item, w, h);
  else if (k == "inst")
    drawInstrument(cr, item.str("draw"), w, h, c, item.str("label"));
  else if (k == "shelf") {
    roundRect(cr, 4, 4, w - 8, h - 8, 10);
    fillOutline(cr, c, 5);
    for (int i = 1; i < 4; ++i) {
      cairo_rectangle(cr, 4, i * h / 4.0 - 8, w - 8, 16);
      fillOutline(cr, darker(c, 0.2), 3);
    }
  } else if (k == "shadow") {
    ellipsePath(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2);
    setColour(cr, withAlpha(parseColour("#000000"), 0.25));
    cairo_fill(cr);
  } else if (k == "bubble")
    drawBubble(cr, c, w, h);
  else if (k == "glyph")
    drawText(cr, item.str("text"), w / 2, h / 2, h * 0.8, w * 0.92, c,
             darker(parseColour("#364fc7"), 0.1), h * 0.06);
  else if (k == "balloon")
    drawBalloon(cr, item, w, h);
  else if (k == "flag")
    drawFlag(cr, item, w, h);
  else if (k == "note")
    drawNote(cr, static_cast<int>(item.number("style", 1)), c, w, h);
  else if (k == "cloud") {
    // stroke every puff first and fill over it, so only the outer edge keeps an outline
    cloudShape(cr, w / 2, h * 0.55, w * 0.8);
    setColour(cr, darker(c, 0.2));
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    setColour(cr, c);
    cairo_fill(cr);
  } else if (k == "planet")
    drawPlanet(cr, item, w, h);
  else if (k == "ptex")
    drawParticleTexture(cr, item.str("draw"), w, h);
  else if (k == "front")
    drawFront(cr, c, w, h);
  else {
    error = "unknown image recipe " + k;
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_destroy(cr);
  return s;
}

} // namespace assetgen

// Image recipes, section [boards]: bubbles, balloons, flags, notes, planets, particle textures and
// the fronts of the cards.
#include "tools/assetgen/ImageKit.h"

#include <cmath>

namespace assetgen::img {

void drawBubble(cairo_t* cr, Rgba c, double w, double h) {
  // The gradient starts from a small circle up and left of the centre, so the pale tint looks like
  // light falling from there and reaches the full colour at the rim.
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

// Paints back to front: string, body, knot, gloss, label. The knot hides where the string meets
// the body.
void drawBalloon(cairo_t* cr, const Item& item, double w, double h) {
  Rgba c = parseColour(item.str("colour", "#fa5252"));
  // The knot sits at 30 % of the height from the bottom: the anchor of the balloon.
  double knotY = h * 0.7;
  cairo_move_to(cr, w / 2, knotY);
  cairo_curve_to(cr, w * 0.4, h * 0.8, w * 0.6, h * 0.9, w / 2, h - 2);
  setColour(cr, parseColour("#868e96"));
  cairo_set_line_width(cr, 2.5);
  cairo_stroke(cr);
  // Spans from y = 4 down to exactly knotY: with h = 200, knotY is 140, the centre 72 and the
  // radius 68, so 4 to 140.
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
  // Picks the label's contrast from the channel sum, at most 3. The default #fa5252 sums to about
  // 1.62 and gets white text with a dark outline; #ffe066 sums to about 2.28 and gets ink text
  // with a white one.
  bool light = c.r + c.g + c.b > 2.2;
  drawText(cr, item.str("label"), w / 2, knotY * 0.55, 26, w * 0.8, light ? kInk : kWhite,
           light ? kWhite : darker(c, 0.5), 2);
}

// Splits the box into equal bands, one per colour, so repeating a colour widens its band; an empty
// list draws nothing.
void stripes(cairo_t* cr, double x, double y, double w, double h, bool vertical,
             const std::vector<std::string>& colours) {
  size_t n = colours.size();
  for (size_t i = 0; i < n; ++i) {
    // The extra 0.5 lets the next band overlap this one and hides the antialiased seam. The last
    // band runs 0.5 past the box, which the clip in drawFlag cuts off.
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
  // The cloth starts at x = 8 and the pole ends at 9, so they overlap by 1 and show no gap. Its
  // height stops at 66 % to leave the label room below.
  double fx = 8, fy = 6, fw = w - 16, fh = h * 0.66;
  // the flag pole on the left (the sprite's anchor is at 10 % of its width)
  cairo_rectangle(cr, 3, 2, 6, h - 4);
  fillOutline(cr, parseColour("#adb5bd"), 0);
  // The clip rounds the corners of whatever design follows, so the designs can paint plain
  // rectangles and run over the edge.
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
    // Yellow listed twice gives the middle half of the height, against a quarter for each red.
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
    s.reserve(13);
    // Even indexes 0 to 12 give seven red stripes around six white ones, red at both edges; the
    // blue field below is 7/13 high, so its lower edge meets a stripe boundary.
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
    // Four layers, each covering part of the last: white diagonals, red diagonals, white cross,
    // red cross. The cross widths 0.34 and 0.2 of fh leave a white border of 0.07 on each side of
    // the red.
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
    // Both bars are in one path and run in the same direction, so Cairo's default winding rule
    // fills the crossing too instead of leaving a hole.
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
    // The upright takes its width from fh, not fw, so both bars have the same thickness on a wide
    // cloth.
    cairo_rectangle(cr, fx + fw * 0.3, fy, fh * 0.2, fh);
    cairo_rectangle(cr, fx, fy + fh * 0.4, fw, fh * 0.2);
    setColour(cr, parseColour("#fecc00"));
    cairo_fill(cr);
  } else {
    // An unknown design still gets a grey cloth, with pole, border and label as usual.
    stripes(cr, fx, fy, fw, fh, false, {"#ced4da"});
  }
  // The clip must end here: it would cut the outer half of the border and hide the label, which
  // lies below the cloth.
  cairo_restore(cr);
  roundRect(cr, fx, fy, fw, fh, 6);
  setColour(cr, parseColour("#495057"));
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  drawText(cr, item.str("label"), fx + fw / 2, h * 0.84, 26, fw, kInk, kWhite, 2.5);
}

// Style 2 is the beamed pair; the others share one stem, to which 1 adds a flag and 3 a star.
// Other values give the bare stem.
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
    // Stem, beam and stem are one open line, so a single stroke joins them. Each stem stands 0.03
    // w inside the right edge of its head: 0.27 + 0.2 - 0.03 = 0.44.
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
    // Flattens the circle to a ring seen from the side. The scale is gone before the stroke, so
    // the line stays 7 wide all round.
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
  // With y pointing down, 36 to 144 degrees is the lower part of the circle, which makes a smile.
  cairo_arc(cr, cx, cy + r * 0.1, r * 0.3, 0.2 * M_PI, 0.8 * M_PI);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
}

void drawParticleTexture(cairo_t* cr, const std::string& what, double w, double h) {
  double cx = w / 2, cy = h / 2, r = w / 2 - 1;
  if (what == "dot" || what == "snow") {
    // White throughout, only the alpha falls: 1 at the centre, 0.8 at half the radius for a dot or
    // at 0.35 for snow, 0 at the rim. No hard edge shows.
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
    // The petals overlap in one path and fill as a single shape; each reaches 0.5 r + 0.42 r =
    // 0.92 r, inside the texture.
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
    // a plain white eighth note, no outline: the emitter's colours tint it cleanly
    setColour(cr, kWhite);
    cairo_save(cr);
    cairo_translate(cr, w * 0.36, h * 0.74);
    cairo_rotate(cr, -0.35);
    ellipsePath(cr, 0, 0, w * 0.22, h * 0.155);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_rectangle(cr, w * 0.5, h * 0.12, w * 0.1, h * 0.6);
    cairo_fill(cr);
    cairo_move_to(cr, w * 0.5, h * 0.1);
    cairo_curve_to(cr, w * 0.62, h * 0.22, w * 0.92, h * 0.3, w * 0.8, h * 0.56);
    cairo_curve_to(cr, w * 0.84, h * 0.38, w * 0.7, h * 0.34, w * 0.6, h * 0.32);
    cairo_close_path(cr);
    cairo_fill(cr);
  } else if (what == "heart") {
    // The widest control points lie at 0.55 * 1.8 r = 0.99 r, and a curve never leaves the hull of
    // its points, so the heart stays within r.
    heartPath(cr, cx, cy, r * 1.8);
    setColour(cr, kWhite);
    cairo_fill(cr);
  }
}

void drawFront(cairo_t* cr, Rgba c, double w, double h) {
  // bumpy moon ground with a few crystals, transparent above
  cairo_move_to(cr, 0, h);
  cairo_line_to(cr, 0, h * 0.45);
  // Control heights alternate between 0.5 h and 0.25 h to make dips and bumps. The last curve ends
  // at w + w / 16, past the right edge, so the ground has no gap there.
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

} // namespace assetgen::img

// [icons] The page's home-screen icons: a dark night-sky tile with the sun and two beamed notes
// of the game's boards. `bleed=1` fills the whole square (maskable and Apple icons, which the
// system rounds or masks itself) and keeps the picture inside the central safe circle; without
// it the tile has rounded corners and the picture may use more of it.
#include "tools/assetgen/ImageKit.h"

#include <algorithm>

namespace assetgen::img {

void drawAppIcon(cairo_t* cr, const Item& item, double w, double h) {
  const bool bleed = item.number("bleed", 0) != 0;
  const Rgba night = parseColour(item.str("colour", "#1d2b3a"));
  const double side = std::min(w, h);
  if (bleed)
    cairo_rectangle(cr, 0, 0, w, h);
  else
    roundRect(cr, 0, 0, w, h, side * 0.22);
  cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgb(sky, 0, night.r, night.g, night.b);
  const Rgba low = lighter(night, 0.18);
  cairo_pattern_add_color_stop_rgb(sky, 1, low.r, low.g, low.b);
  cairo_set_source(cr, sky);
  cairo_fill(cr);
  cairo_pattern_destroy(sky);

  // The picture is drawn in a 256-unit box: the safe circle of a maskable icon holds 80 % of the
  // side, so a bled icon's box is that much smaller.
  const double box = side * (bleed ? 0.66 : 0.8);
  cairo_save(cr);
  cairo_translate(cr, (w - box) / 2, (h - box) / 2);
  cairo_scale(cr, box / 256, box / 256);
  ellipsePath(cr, 128, 128, 118, 118);
  fillOutline(cr, parseColour("#ffcc33"), 8);
  cairo_translate(cr, 58, 50);
  drawNote(cr, 2, parseColour("#ff6b6b"), 140, 150);
  cairo_restore(cr);
}

} // namespace assetgen::img

/*
 * Turns shapes, colours and text into Cairo drawing calls. The path helpers only append to the
 * context's current path, so several shapes can share one fill, and nothing shows until
 * fillOutline or the caller's own fill or stroke uses the path up. drawText stands apart: it picks
 * the thread's font, drops any pending path and paints at once. A picture starts in newSurface and
 * ends in writePng, which leaves the surface to its owner.
 */
#include "tools/assetgen/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace assetgen {

const char* const kFontPath = "/usr/share/fonts/truetype/andika/Andika-Bold.ttf";

namespace {

int hexByte(const std::string& s, size_t at) {
  return static_cast<int>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16));
}

// One FreeType library and face per thread, alive until the thread ends.
struct ThreadFont {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  cairo_font_face_t* cairoFace = nullptr;
  // Any failure leaves cairoFace null, which selectFont reads as the sign to use the sans face.
  ThreadFont() {
    if (FT_Init_FreeType(&lib) != 0) return;
    if (FT_New_Face(lib, kFontPath, 0, &face) != 0) {
      std::fprintf(stderr, "assetgen: cannot open font %s, using Cairo's sans\n", kFontPath);
      face = nullptr;
      return;
    }
    cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
  }
  ~ThreadFont() {
    // The FreeType face must outlive every Cairo font that uses it; at thread end nothing does.
    if (cairoFace) cairo_font_face_destroy(cairoFace);
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

void selectFont(cairo_t* cr) {
  // Built at the thread's first text, so the font file is opened, or its failure reported, once
  // per thread.
  thread_local ThreadFont font;
  if (font.cairoFace)
    cairo_set_font_face(cr, font.cairoFace);
  else
    cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
}

} // namespace

Rgba parseColour(const std::string& text) {
  if (text.size() != 7 && text.size() != 9) return {1, 0, 1, 1};
  if (text[0] != '#') return {1, 0, 1, 1};
  // "#8fd3ff" gives 143, 211 and 255, so about 0.56, 0.83 and 1.
  Rgba c{hexByte(text, 1) / 255.0, hexByte(text, 3) / 255.0, hexByte(text, 5) / 255.0, 1};
  if (text.size() == 9) c.a = hexByte(text, 7) / 255.0;
  return c;
}

Rgba mix(Rgba a, Rgba b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
// The target carries c's own alpha, so only the colour moves: 0.2 lightened by 0.55 becomes 0.64.
Rgba lighter(Rgba c, double t) { return mix(c, {1, 1, 1, c.a}, t); }
Rgba darker(Rgba c, double t) { return mix(c, {0, 0, 0, c.a}, t); }
Rgba withAlpha(Rgba c, double a) { return {c.r, c.g, c.b, a}; }

void setColour(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  // Half the shorter side is the limit, or the corner arcs would overlap: 100 x 40 with r = 30
  // gets 20.
  r = std::min(r, std::min(w, h) / 2);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
  // A zero scale would put the whole context into an error state.
  if (rx <= 0 || ry <= 0) return;
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  cairo_new_sub_path(cr);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  // Restoring keeps the path but drops the scale, so a later stroke has an even width.
  cairo_restore(cr);
}

void fillOutline(cairo_t* cr, Rgba fill, double line) {
  setColour(cr, fill);
  if (line > 0) {
    // The stroke is centred on the edge: half of `line` lies outside the shape.
    cairo_fill_preserve(cr);
    setColour(cr, darker(fill, 0.45));
    cairo_set_line_width(cr, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
  } else {
    cairo_fill(cr);
  }
}

void polygonPath(cairo_t* cr, double cx, double cy, double r, int n, double start) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < n; ++i) {
    double a = start + 2 * M_PI * i / n;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points) {
  cairo_new_sub_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    // Five points make ten corners 36 degrees apart, the first an outer one at the top.
    double a = -M_PI / 2 + M_PI * i / points;
    double r = i % 2 ? rIn : rOut;
    cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
  }
  cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
  cairo_new_sub_path(cr);
  cairo_move_to(cr, cx, cy + 0.45 * s);
  // The curve stops short of its control points: each half reaches about 0.41 s sideways.
  cairo_curve_to(cr, cx - 0.55 * s, cy + 0.05 * s, cx - 0.55 * s, cy - 0.45 * s, cx, cy - 0.2 * s);
  cairo_curve_to(cr, cx + 0.55 * s, cy - 0.45 * s, cx + 0.55 * s, cy + 0.05 * s, cx, cy + 0.45 * s);
  cairo_close_path(cr);
}

double drawText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                double maxWidth, Rgba fill, Rgba outlineColour, double outline, double minSize) {
  if (text.empty()) return 0;
  cairo_save(cr);
  selectFont(cr);
  cairo_text_extents_t ext;
  for (int tries = 0; tries < 40; ++tries) {
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, text.c_str(), &ext);
    // Stops before a step would pass the floor, with `ext` still measured at the current size.
    if (ext.width + 2 * outline <= maxWidth || size * 0.92 < std::max(6.0, minSize)) break;
    size *= 0.92;
  }
  // Centres the ink, not the origin: with cx 512, width 100 and bearing 4, x is 458 and the ink
  // runs from 462 to 562.
  double x = cx - ext.width / 2 - ext.x_bearing;
  double y = cy - ext.height / 2 - ext.y_bearing;
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  cairo_text_path(cr, text.c_str());
  if (outline > 0) {
    setColour(cr, outlineColour);
    // The fill hides the inner half of the stroke, so the pen is twice the visible outline.
    cairo_set_line_width(cr, outline * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
  }
  setColour(cr, fill);
  cairo_fill(cr);
  cairo_restore(cr);
  return size;
}

cairo_surface_t* newSurface(int w, int h) {
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
}

bool writePng(cairo_surface_t* surface, const std::string& path) {
  cairo_surface_flush(surface);
  cairo_status_t st = cairo_surface_write_to_png(surface, path.c_str());
  if (st != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "assetgen: cannot write %s: %s\n", path.c_str(),
                 cairo_status_to_string(st));
    return false;
  }
  return true;
}

} // namespace assetgen

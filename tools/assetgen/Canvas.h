// Drawing helpers on Cairo shared by every image recipe: colours, rounded shapes, text in the
// game's font, and PNG output.
//
// Each thread gets its own FreeType face (Cairo surfaces are never shared between threads), so the
// helpers are safe to call from the generator's worker threads.
#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

struct Rgba {
  double r = 0, g = 0, b = 0, a = 1;
};

// "#rrggbb" or "#rrggbbaa"; anything else gives magenta so a typo shows in the contact sheet.
Rgba parseColour(const std::string& text);
Rgba mix(Rgba a, Rgba b, double t);
Rgba lighter(Rgba c, double t); // towards white
Rgba darker(Rgba c, double t);  // towards black
Rgba withAlpha(Rgba c, double a);

void setColour(cairo_t* cr, Rgba c);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
// Fills the current path with `fill` and strokes it with a darker outline of width `line`.
void fillOutline(cairo_t* cr, Rgba fill, double line);
// Polygon path with n corners on a circle, first corner at angle `start` (radians, y down).
void polygonPath(cairo_t* cr, double cx, double cy, double r, int n, double start);
void starPath(cairo_t* cr, double cx, double cy, double rOut, double rIn, int points);
void heartPath(cairo_t* cr, double cx, double cy, double size);

// Text centred on (cx, cy) in the game's font, shrunk until it fits maxWidth but never below
// `minSize` (nor 6) points. An outline of `outline` points is drawn under the fill when it is > 0.
// Returns the size drawn at.
double drawText(cairo_t* cr, const std::string& text, double cx, double cy, double size,
                double maxWidth, Rgba fill, Rgba outlineColour, double outline, double minSize = 0);

// Blank transparent surface; the caller destroys it.
cairo_surface_t* newSurface(int w, int h);
// Writes the surface as PNG; false (with a message on stderr) when it cannot.
bool writePng(cairo_surface_t* surface, const std::string& path);

// Where the game's font comes from: Andika Bold (Debian's fonts-sil-andika), a face made for
// beginning readers, with the single-storey a and g that children are taught to write.
extern const char* const kFontPath;

} // namespace assetgen

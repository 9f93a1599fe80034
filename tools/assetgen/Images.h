// Image recipes: turns an image item of the manifest into a Cairo surface.
//
// Depends on Canvas (Cairo) and Skeletons (hit shapes are the silhouettes of the characters).
// Pure functions of the item: the same entry always gives the same pixels.
#pragma once

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Manifest.h"

#include <string>

namespace assetgen {

// Draws the image; null with `error` set when the recipe is unknown or its size is missing.
cairo_surface_t* drawImage(const Item& item, const Manifest& manifest, std::string& error);

// Small pictograms for buttons and thumbnails, centred on (cx, cy) in a box of `size`.
void drawIcon(cairo_t* cr, const std::string& name, double cx, double cy, double size, Rgba ink);

// Instrument pieces (also used for icons), filling a w x h box at the origin.
void drawInstrument(cairo_t* cr, const std::string& what, double w, double h, Rgba colour,
                    const std::string& label);

} // namespace assetgen

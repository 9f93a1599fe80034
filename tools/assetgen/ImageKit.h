// The pieces the image recipes share, one file per section:
//   ImageScenes.cpp       [bg]      full-screen scenes
//   ImageUi.cpp           [ui]      icons, buttons, panels, cards, keys, words
//   ImageBoards.cpp       [boards]  bubbles, balloons, flags, notes, planets, particle textures
//   ImageInstruments.cpp  [inst]    instrument pieces
//   ImageIcons.cpp        [icons]   the page's home-screen icons
//   Images.cpp                      the recipe table from an item's kind to its drawing
// Internal to tools/assetgen.
#pragma once

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Manifest.h"

#include <cstdint>
#include <string>

namespace assetgen::img {

inline const Rgba kWhite{1, 1, 1, 1};
inline const Rgba kInk{0.2, 0.15, 0.25, 1};

// --- [bg]
// Adds the puffs of a cloud centred on (x, y), `s` wide, to the current path.
void cloudShape(cairo_t* cr, double x, double y, double s);
void drawScene(cairo_t* cr, const Item& item, double w, double h);

// --- [ui]
void drawButton(cairo_t* cr, const Item& item, double w, double h);
void drawPanel(cairo_t* cr, const Item& item, double w, double h);
void drawCard(cairo_t* cr, const Item& item, double w, double h);
void drawKey(cairo_t* cr, const Item& item, double w, double h);
void drawWord(cairo_t* cr, const Item& item, double w, double h);

// --- [boards]
void drawBubble(cairo_t* cr, Rgba c, double w, double h);
void drawBalloon(cairo_t* cr, const Item& item, double w, double h);
void drawFlag(cairo_t* cr, const Item& item, double w, double h);
void drawNote(cairo_t* cr, int style, Rgba c, double w, double h);
void drawPlanet(cairo_t* cr, const Item& item, double w, double h);
void drawParticleTexture(cairo_t* cr, const std::string& what, double w, double h);
void drawFront(cairo_t* cr, Rgba c, double w, double h);

// --- [icons]
void drawAppIcon(cairo_t* cr, const Item& item, double w, double h);

} // namespace assetgen::img

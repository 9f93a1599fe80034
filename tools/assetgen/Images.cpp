// Image recipes: the table from an item's kind to the drawing that makes it. The drawings are in
// the section files ImageKit.h lists.
#include "tools/assetgen/Images.h"

#include "tools/assetgen/ImageKit.h"
#include "tools/assetgen/Skeletons.h"

#include <map>

namespace assetgen {

using namespace img;

namespace {

// Draws an item into a w x h surface; `c` is the item's colour= (or the default blue).
using Recipe = void (*)(cairo_t* cr, const Item& item, double w, double h, Rgba c);

// Built on the first call and shared by later ones. The lambdas must stay without captures, since
// only such a lambda converts to the plain function pointer in Recipe; whatever a drawing needs
// has to come through the item, the size or the colour.
const std::map<std::string, Recipe>& recipes() {
  static const std::map<std::string, Recipe> table = {
      {"bg",
       [](cairo_t* cr, const Item& it, double w, double h, Rgba) { drawScene(cr, it, w, h); }},
      {"fill",
       [](cairo_t* cr, const Item&, double w, double h, Rgba c) {
         cairo_rectangle(cr, 0, 0, w, h);
         setColour(cr, c);
         cairo_fill(cr);
       }},
      {"panel",
       [](cairo_t* cr, const Item& it, double w, double h, Rgba) { drawPanel(cr, it, w, h); }},
      {"button",
       [](cairo_t* cr, const Item& it, double w, double h, Rgba) { drawButton(cr, it, w, h); }},
      {"card",
       [](cairo_t* cr, const Item& it, double w, double h, Rgba) { drawCard(cr, it, w, h); }},
      {"key", [](cairo_t* cr, const Item& it, double w, double h, Rgba) { drawKey(cr, it, w, h); }},
      {"word",
       [](cairo_t* cr, const Item& it, double w, double h, Rgba) { drawWord(cr, it, w, h); }},
      {"inst", [](cairo_t* cr, const Item& it, double w, double h,
                  Rgba c) { drawInstrument(cr, it.str("draw"), w, h, c, it.str("label")); }},
      {"shelf",
       [](cairo_t* cr, const Item&, double w, double h, Rgba c) {
         // The frame is inset by 4 on each side, which leaves room for its outline inside the
         // surface.
         roundRect(cr, 4, 4, w - 8, h - 8, 10);
         fillOutline(cr, c, 5);
         for (int i = 1; i < 4; ++i) {
           // Three boards, 16 high, each centred on a quarter line: with h = 400 they start at 92,
           // 192 and 292.
           cairo_rectangle(cr, 4, i * h / 4.0 - 8, w - 8, 16);
           fillOutline(cr, darker(c, 0.2), 3);
         }
       }},
      {"shadow",
       [](cairo_t* cr, const Item&, double w, double h, Rgba) {
         // The radii stop 2 px short of the surface, so the soft edge of the ellipse isn't cut
         // off. The item's colour= has no effect here: the shadow is black at quarter opacity.
         ellipsePath(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2);
         setColour(cr, withAlpha(parseColour("#000000"), 0.25));
         cairo_fill(cr);
       }},
      {"bubble",
       [](cairo_t* cr, const Item&, double w, double h, Rgba c) { drawBubble(cr, c, w, h); }},
      {"glyph",
       [](cairo_t* cr, const Item& it, double w, double h, Rgba c) {
         drawText(cr, it.str("text"), w / 2, h / 2, h * 0.8, w * 0.92, c,
                  darker(parseColour("#364fc7"), 0.1), h * 0.06);
       }},
      {"balloon",
       [](cairo_t* cr, const Item& it, double w, double h, Rgba) { drawBalloon(cr, it, w, h); }},
      {"flag",
       [](cairo_t* cr, const Item& it, double w, double h, Rgba) { drawFlag(cr, it, w, h); }},
      {"note", [](cairo_t* cr, const Item& it, double w, double h,
                  Rgba c) { drawNote(cr, static_cast<int>(it.number("style", 1)), c, w, h); }},
      {"cloud",
       [](cairo_t* cr, const Item&, double w, double h, Rgba c) {
         // stroke every puff first and fill over it, so only the outer edge keeps an outline
         cloudShape(cr, w / 2, h * 0.55, w * 0.8);
         // The path must survive the stroke, hence the preserve call. The fill then covers the
         // inner half of the 6 px line, leaving about 3 px of darker edge outside the shape.
         setColour(cr, darker(c, 0.2));
         cairo_set_line_width(cr, 6);
         cairo_stroke_preserve(cr);
         setColour(cr, c);
         cairo_fill(cr);
       }},
      {"planet",
       [](cairo_t* cr, const Item& it, double w, double h, Rgba) { drawPlanet(cr, it, w, h); }},
      {"ptex", [](cairo_t* cr, const Item& it, double w, double h,
                  Rgba) { drawParticleTexture(cr, it.str("draw"), w, h); }},
      {"front",
       [](cairo_t* cr, const Item&, double w, double h, Rgba c) { drawFront(cr, c, w, h); }},
      {"appicon",
       [](cairo_t* cr, const Item& it, double w, double h, Rgba) { drawAppIcon(cr, it, w, h); }},
  };
  return table;
}

} // namespace

// The surface returned belongs to the caller, who has to destroy it. Both failure checks come
// before newSurface, so an error path has nothing to release.
cairo_surface_t* drawImage(const Item& item, const Manifest& manifest, std::string& error) {
  const Size* size = manifest.sizeOf(item);
  if (!size) {
    error = "no size";
    return nullptr;
  }
  // Handled ahead of the table because it needs the manifest, which a Recipe isn't given.
  if (item.kind == "hitshape") return drawHitShape(item, manifest, error);
  auto recipe = recipes().find(item.kind);
  if (recipe == recipes().end()) {
    error = "unknown image recipe " + item.kind;
    return nullptr;
  }
  cairo_surface_t* s = newSurface(size->w, size->h);
  cairo_t* cr = cairo_create(s);
  // The default colour applies only when the item has no colour key at all; a key with an empty
  // value is passed on as it is.
  recipe->second(cr, item, size->w, size->h, parseColour(item.str("colour", "#4dabf7")));
  // Drops the context and its reference to the surface; `s` still holds its own, so the pixels
  // outlive the context.
  cairo_destroy(cr);
  return s;
}

} // namespace assetgen

// Skeleton recipes: a simple rig (root, body, head, arms, legs, eyes as region attachments on
// bones) drawn with Cairo, written as Spine 4.x JSON, a 4.0-layout atlas and one page PNG.
//
// Depends on Canvas and Manifest. Output is a pure function of the item (no time, no randomness).
#pragma once

#include "tools/assetgen/Canvas.h"
#include "tools/assetgen/Manifest.h"

#include <string>

namespace assetgen {

// Writes NAME.json, NAME.atlas and NAME.png into outDir. When `preview` is not null it receives
// the setup pose composed from the atlas regions (for the contact sheets); the caller destroys it.
bool makeSkeleton(const Item& item, const Manifest& manifest, const std::string& outDir,
                  cairo_surface_t** preview, std::string& error);

// The hidden hit shape of a character (Dumy_cat%d.png, Dumy_penguin%d.png): the opaque silhouette
// of the skeleton's setup pose at the scene's scale (mirrored where the scene mirrors the
// character), transparent everywhere else.
cairo_surface_t* drawHitShape(const Item& item, const Manifest& manifest, std::string& error);

} // namespace assetgen

// Particle recipes: writes an emitter of particles.txt as an XML property list (gravity mode,
// every key the format names, texture as a separate PNG named by textureFileName).
#pragma once

#include "tools/assetgen/Manifest.h"

#include <string>

namespace assetgen {

bool writeParticle(const Item& item, const std::string& path, std::string& error);

} // namespace assetgen

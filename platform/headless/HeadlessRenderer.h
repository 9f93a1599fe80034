// The renderer of the headless driver, and screenshots of what it drew.
#pragma once

#include "platform/shell/Options.h"

#include <memory>
#include <string>

namespace eng {
class Renderer;
}

namespace pipit::headless {

// `gl` uses SDL's GL ES renderer on the offscreen video driver (EGL) and falls back to the
// software surface renderer, with one log line, when that cannot be had.
std::unique_ptr<eng::Renderer> createHeadlessRenderer(shell::RendererKind kind, int width,
                                                      int height);
// Writes the last drawn frame as a PNG of the view's pixel size.
bool saveScreenshot(eng::Renderer& renderer, const std::string& path);

} // namespace pipit::headless

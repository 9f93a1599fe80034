/*
 * Creates an engine renderer that has no window and saves its picture to a file; any kind but Gl
 * selects the software backend.
 */
#include "platform/headless/HeadlessRenderer.h"

#include "engine/render/Renderer.h"
#include "platform/shell/GraphicsDriver.h"

namespace pipit::headless {

std::unique_ptr<eng::Renderer> createHeadlessRenderer(shell::RendererKind kind, int width,
                                                      int height) {
  eng::RendererConfig config;
  config.backend = kind == shell::RendererKind::Gl ? eng::RenderBackendKind::Gl
                                                   : eng::RenderBackendKind::Software;
  config.window = nullptr;
  config.viewWidth = width;
  config.viewHeight = height;
  shell::keepGraphicsDriverLoaded();
  auto renderer = eng::createRenderer(config);
  // Repeated because creating the renderer may load driver code that was not there at the first
  // call.
  shell::keepGraphicsDriverLoaded();
  return renderer;
}

bool saveScreenshot(eng::Renderer& renderer, const std::string& path) {
  return renderer.saveScreenshot(path);
}

} // namespace pipit::headless

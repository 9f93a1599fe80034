/*
 * Remembers the most recently constructed application and the view attributes; destroying an older
 * application leaves a newer one registered.
 */
#include "engine/scene/Application.h"

namespace eng {
namespace {
Application* gApp = nullptr;
GLContextAttrs gAttrs;
} // namespace

Application::Application() { gApp = this; }

Application::~Application() {
  if (gApp == this) gApp = nullptr;
}

Application* Application::getInstance() { return gApp; }
void Application::setGLContextAttrs(const GLContextAttrs& attrs) { gAttrs = attrs; }
GLContextAttrs Application::getGLContextAttrs() { return gAttrs; }

} // namespace eng

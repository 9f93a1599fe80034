// The game's side of the engine's application interface, and the view attributes it asks for.
//
// The shell (desktop window or headless driver) calls the hooks: once `initGLContextAttrs` to
// choose the view's attributes, once `applicationDidFinishLaunching` when the drawing surface
// exists, and the background / foreground pair any number of times. Engine thread only.
#pragma once

namespace eng {

struct GLContextAttrs {
  int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8, depthBits = 24, stencilBits = 8;
};

class Application {
public:
  // Registers itself as the process's application.
  Application();
  virtual ~Application();
  static Application* getInstance();

  virtual void initGLContextAttrs() {}
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}

  // The attributes the view is created with (set by initGLContextAttrs).
  static void setGLContextAttrs(const GLContextAttrs& attrs);
  static GLContextAttrs getGLContextAttrs();
};

} // namespace eng

// The desktop shell's window: an SDL window with a renderer, driving the director at 60 frames a
// second. The mouse is finger 0 and a touch screen's fingers are fingers 1..9 (the mouse events
// SDL makes up from touches are dropped, so a touch is not taken twice), Escape is the back key,
// minimising and restoring the window are the enter-background / enter-foreground hooks, closing
// the window quits. Resizing keeps the proportions the window opened with: the game's picture is
// letterboxed (Letterbox.h) and the mouse and fingers map through the same letterbox. Depends on
// the engine and SDL. Main thread only.
#pragma once

#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "platform/desktop/Letterbox.h"

#include <cstdint>

#include <functional>
#include <memory>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace pipit::desktop {

struct WindowConfig {
  std::string title = "Pipit";
  int width = 1024, height = 768; // pixels
  eng::RenderBackendKind backend = eng::RenderBackendKind::Gl;
  // Whether a present waits for the display's refresh. Such a present holds back a tap that comes
  // during it by up to a refresh (16.7 ms at 60 Hz); without it, run() still paces frames to 60
  // a second and starts one at once when a tap comes.
  bool vsync = true;
  bool resizable = true;
  // Runs once the window, its renderer and the director's view exist (the application's launch
  // hook goes here). Returning false closes the window again and run() returns 1.
  std::function<bool(eng::Renderer&)> onStart;
  // One frame. Default: the director's frame loop, drawing.
  std::function<void()> onFrame;
  std::function<void()> onEnterBackground;
  std::function<void()> onEnterForeground;
  // Runs after the last frame, while the renderer still exists.
  std::function<void()> onQuit;
  // Stops after this many frames (0: only when the window is closed); for smoke runs.
  long maxFrames = 0;
};

class DesktopWindow {
public:
  DesktopWindow();
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  // Opens the window and runs frames until it is closed; 0 on a normal end, 1 when the window
  // or renderer could not be made (the reason is logged) or onStart refused to start.
  int run(const WindowConfig& config);
  // The same run in steps, for hosts that own the frame loop (a browser's animation frame):
  // open() makes the window and renderer and runs onStart (false: call close() and stop);
  // step() handles the pending events and runs one frame (false once the run should end);
  // close() runs onQuit and frees the window, returning what run() would.
  bool open(const WindowConfig& config);
  bool step(const WindowConfig& config);
  int close(const WindowConfig& config);
  // Ends run() after the current frame (the exit dialog uses it).
  void requestQuit() { quit_ = true; }
  // The renderer while run() is going, else null.
  eng::Renderer* renderer() const { return renderer_.get(); }
  // The SDL window while run() is going, else null.
  SDL_Window* sdlWindow() const { return window_; }
  // A point of the window (window coordinates, top-left origin) in the view's pixels, through the
  // letterbox: what the director takes as a touch.
  eng::Vec2 toViewPixels(float x, float y) const;

private:
  void handleEvents(const WindowConfig& config);
  void handleEvent(const WindowConfig& config, const SDL_Event& e);
  // Handles events as they come until the performance counter reaches `due`; true as soon as a
  // touch, key or quit came, which should start a frame now.
  bool waitForEvents(const WindowConfig& config, uint64_t due);
  void resized();
  void followVisibility(const WindowConfig& config);
  // A touch screen's finger: its slot 1..kFingerCount-1, taken at its down (-1: all are taken or
  // it never went down). `lift` frees the slot.
  int fingerSlot(int64_t touchFinger, bool down, bool lift);

  SDL_Window* window_ = nullptr;
  std::unique_ptr<eng::Renderer> renderer_;
  bool quit_ = false;
  bool background_ = false;
  bool mouseDown_ = false;
  int64_t touchFingers_[eng::kFingerCount] = {}; // the SDL finger in each slot
  bool slotUsed_[eng::kFingerCount] = {};
  bool started_ = false;
  bool ranStart_ = false;
  long frame_ = 0;
  // The picture's proportions (those of the first surface) and its place on the surface now.
  double aspect_ = 0;
  PictureRect picture_;
};

} // namespace pipit::desktop

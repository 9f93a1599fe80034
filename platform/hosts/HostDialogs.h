// The desktop host's own dialogs, drawn in the game's window over the running screen: the exit
// dialog ("Leave Pipit?" with Stay and Leave) and the "More" panel, each behind a grown-ups'
// gate where it leads out of the game.
//
// The gate asks for a number of two different digits (12 to 98, no 0), written as a word
// ("forty-seven"), to be tapped digit by digit on a keypad of the nine digits 1-9. Its keys take
// no touch until no finger has been on the screen for kGateSettleSeconds since it opened, so a
// double tap on Leave cannot answer it, and they sit on the panel's left half, never under Leave
// or More. A wrong digit closes the gate and keeps Leave and More shut for kLockSeconds (a press
// then is traced as `locked`). Tapping at random, a child passes one try in 81 (two keys of nine,
// in order), and can try again only after the lock. An adult passes it at a glance.
//
// While a dialog is open it is the director's overlay: it takes every touch and key, and the game
// runs on beneath it (its sounds continue). The back key or Stay closes it. Every dialog shown,
// gate passed or failed and choice made is traced as `host` with `dialog` and `op`. Depends on
// the engine (nodes, labels, director, trace). Engine thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/input/Input.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Node;
}

namespace pipit::shell {

class HostDialogs {
public:
  static constexpr double kGateSettleSeconds = 0.5;
  static constexpr double kLockSeconds = 30;
  // `leave` ends the run (the window closes, the headless script stops). `random` draws the gate's
  // numbers: the game's own seeded source by default (the same script shows the same gate); the
  // window passes one seeded afresh at each launch, so the right digit's place cannot be learnt.
  explicit HostDialogs(std::function<void()> leave, std::function<uint32_t()> random = {});
  ~HostDialogs();
  HostDialogs(const HostDialogs&) = delete;
  HostDialogs& operator=(const HostDialogs&) = delete;

  void showExitDialog();
  // The gate first; passed, the panel that says there is nothing more to get on a desktop.
  void showMore();
  bool isOpen() const { return open_ != Dialog::None; }

private:
  enum class Dialog { None, Exit, Gate, More };
  enum class Then { Leave, More }; // what a passed gate opens
  struct Button {
    eng::Rect box; // design points
    std::function<void()> act;
  };

  void showGate(Then then);
  // Replaces whatever is shown with a new panel titled `title`, with `text` below it.
  eng::Node* openPanel(Dialog dialog, const char* name, const std::string& title,
                       const std::string& text);
  void addButton(eng::Node* panel, const std::string& label, eng::Vec2 centre, eng::Size size,
                 std::function<void()> act);
  void onDigit(int digit, Then then);
  // Whether the gate's keys take touches yet.
  bool gateSettled() const;
  // True (and traced on `dialog`) while a wrong answer keeps Leave and More shut.
  bool locked(const char* dialog) const;
  static double now();
  void close(const char* op);
  void onTouch(eng::EventDispatcher::Phase phase, eng::Vec2 point);
  void onKeyRelease(int keyCode);
  void trace(const char* op) const;

  std::function<void()> leave_;
  std::function<uint32_t()> random_;
  Dialog open_ = Dialog::None;
  const char* name_ = "";
  std::vector<Button> buttons_;
  int pressed_ = -1; // the button the finger went down on
  std::array<int, 2> gateDigits_{};
  int gateEntered_ = 0;     // right digits tapped so far
  bool fingerDown_ = false; // on the gate before it settled
  double lastLift_ = 0;     // when a finger last left the gate before it settled, or it opened
  double lockedUntil_ = -1e9;
};

} // namespace pipit::shell

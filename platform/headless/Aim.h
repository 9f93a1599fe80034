// Taps aimed at a node: the script's `tap @NAME [X Y] [F]` finds its target in the running scene,
// so a script (the tour among them) taps the same button at any screen size.
//
// NAME is matched against each visible node's class, and its image, skeleton, text or particle
// file as the scene dump shows them. The target is the match drawn last (on top, where a finger
// lands) among those whose box lies at least partly on the screen; when none does (a row of
// buttons wider than a portrait screen), the last one off it, tapped where it is, as the game's
// input takes such a touch. The point tapped is X Y when given and inside the target's box (a
// script written at one size keeps its exact points there), else the middle of the box's part on
// the screen. Engine thread only.
#pragma once

#include "platform/headless/Script.h"

#include <string>

namespace eng {
class Node;
}

namespace pipit::headless {

// A node's box on the screen, in design points: its content rectangle in world space clipped to
// the `width` × `height` design area. False when it has no size or lies off the screen.
struct ScreenBox {
  float x = 0, y = 0, w = 0, h = 0;
};
bool onScreenBox(const eng::Node* node, float width, float height, ScreenBox& box);

// The design point a tap aimed at `c.target` lands on in the running scene; false (and `error`)
// when no visible node has that name. A command with no target keeps its own point.
bool aimTap(const Command& c, double& x, double& y, std::string& error);

// Queues a touch of `finger` (0..9) at a design point (phase 0 down, 1 move, 2 up): what a
// script's touch becomes, in the headless driver and in the page's script player alike.
void touchAtDesignPoint(int phase, double x, double y, int finger);

} // namespace pipit::headless

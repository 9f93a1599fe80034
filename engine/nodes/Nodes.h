// Visual nodes: sprites, labels, render targets and the frame animation action (this header),
// plus particle systems and menus (their own headers in this folder).
//
// Depends on engine/scene for Node, engine/render for textures and drawing, SDL_ttf for text.
// Nodes only queue draw commands; nothing is drawn until the renderer executes its queue.
// Engine thread only; ownership as for every node (create() returns an autoreleased object).
#pragma once

#include "engine/nodes/Animate.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/RenderTarget.h"
#include "engine/nodes/Sprite.h"

// The engine's graphics module: the scene graph (engine/scene), the actions that change nodes over
// time (engine/actions), touch and key input (engine/input), drawing (engine/render) and the
// visual nodes (engine/nodes: sprites, labels, menus, particles).
//
// One module in five folders, built as one library (eng_graphics): a node runs its actions,
// dispatches its touches and draws itself through the renderer, and the actions, the input and
// the renderer each work on nodes, so the folders call each other both ways. The folders sort the
// files by job; the module boundary is this library. It depends on engine/core (and on SDL2,
// pugixml, zlib and libpng); engine/audio and engine/host stand apart from it. Engine thread only.
// scripts/check-layers counts the five folders as this one module (scripts/layers.conf).
#pragma once

#include "engine/actions/Actions.h"
#include "engine/input/Input.h"
#include "engine/nodes/Nodes.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

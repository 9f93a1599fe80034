// The layout kit: a screen's nodes as rows of one table, built by one function.
//
// A row names an image or a skeleton, where it goes (a point, the window centre or its parent's
// content centre; a tall-screen point or an edge that moves outward by iphonPos), its anchor,
// scale (given, or times the fit scale), z-order, tag, parent and the screen member it fills.
// Rows are built in table order, so a row's parent is always an earlier row's member. Depends on
// engine/scene, engine/nodes, skeleton/node and the global flags. Engine thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Node.h"
#include "skeleton/node/SkeletonNode.h"

#include <optional>
#include <span>

namespace kit {

// Where a row's position comes from.
enum class Place { Table, WindowCentre, ParentCentre };
// Items at the screen's edges move outward by iphonPos on tall screens.
enum class Edge { None, Left, Right, Up };

// Design points by which an edge item moves on this screen: -iphonPos (left), +iphonPos (right,
// up), 0 otherwise. iphonPos is 0 unless the screen is tall.
float edgeShift(Edge edge);
// The point for this screen: `tall` when the screen is tall and the row gives one, else `normal`
// moved by `edge`.
eng::Vec2 tallAware(eng::Vec2 normal, std::optional<eng::Vec2> tall, Edge edge = Edge::None);

template <class Owner> struct NodeRow {
  const char* file = nullptr;  // image, or skeleton JSON when `atlas` is set
  const char* atlas = nullptr; // skeletons only
  eng::Vec2 pos{};
  Place place = Place::Table;
  Edge edge = Edge::None;
  std::optional<eng::Vec2> tallPos{}; // replaces pos (and edge) on tall screens
  eng::Vec2 anchor{0.5f, 0.5f};
  eng::Vec2 scale{1, 1};
  bool fit = false; // scale times the fit scale
  int z = 0;
  int tag = -1;
  eng::Sprite* Owner::*parent = nullptr;          // null: the owner itself
  eng::Sprite* Owner::*sprite = nullptr;          // the member an image fills
  skel::SkeletonNode* Owner::*skeleton = nullptr; // the member a skeleton fills
};

namespace detail {
struct RowSpec {
  const char* file;
  const char* atlas;
  eng::Vec2 pos;
  Place place;
  Edge edge;
  std::optional<eng::Vec2> tallPos;
  eng::Vec2 anchor, scale;
  bool fit;
  int z, tag;
};
// Makes the row's node (a sprite, or a skeleton through the shared loader), places it and adds
// it to `parent`. Null only when the node cannot be made.
eng::Node* buildRow(const RowSpec& row, eng::Node* parent);
} // namespace detail

// Builds one row's node under `parent`, whatever parent and members the row names. Null when
// its node cannot be made.
template <class Owner> eng::Node* buildRowUnder(eng::Node* parent, const NodeRow<Owner>& r) {
  return detail::buildRow(
      {r.file, r.atlas, r.pos, r.place, r.edge, r.tallPos, r.anchor, r.scale, r.fit, r.z, r.tag},
      parent);
}

// Builds one row under `owner` (or its parent member) and fills the members it names. Returns
// the node, for rows whose node goes where no member pointer reaches (an array of characters);
// null when the row's parent is null or its node cannot be made.
template <class Owner> eng::Node* buildRow(Owner* owner, const NodeRow<Owner>& r) {
  eng::Node* parent = r.parent ? static_cast<eng::Node*>(owner->*r.parent) : owner;
  if (!parent) return nullptr;
  eng::Node* node = buildRowUnder(parent, r);
  if (!node) return nullptr;
  if (r.sprite) owner->*r.sprite = static_cast<eng::Sprite*>(node);
  if (r.skeleton) owner->*r.skeleton = static_cast<skel::SkeletonNode*>(node);
  return node;
}

// Builds every row under `owner` in table order and fills the members the rows name. A row
// whose parent member is null (its node could not be made) is skipped.
template <class Owner> void buildRows(Owner* owner, std::span<const NodeRow<Owner>> rows) {
  for (const NodeRow<Owner>& r : rows)
    buildRow(owner, r);
}

template <class Owner, size_t N> void buildRows(Owner* owner, const NodeRow<Owner> (&rows)[N]) {
  buildRows(owner, std::span<const NodeRow<Owner>>(rows, N));
}

} // namespace kit

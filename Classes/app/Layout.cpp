/*
 * Turns one table row into a placed, scaled node under its parent. The position is settled in two
 * stages: first the table point or a centre, then the adjustment for tall screens.
 */
#include "Classes/app/Layout.h"

#include "Classes/app/Geometry.h"
#include "Classes/app/Globals.h"
#include "Classes/app/Screen.h"
#include "Classes/app/mHelper.h"

namespace kit {

float edgeShift(Edge edge) {
  switch (edge) {
  case Edge::Left: return -float(iphonPos);
  case Edge::Right:
  case Edge::Up: return float(iphonPos);
  case Edge::None: break;
  }
  return 0;
}

eng::Vec2 tallAware(eng::Vec2 normal, std::optional<eng::Vec2> tall, Edge edge) {
  // A tall point wins outright, with no edge shift added. Without one, a Right item at x 900 goes
  // to 1067 when iphonPos is 167.
  if (isIphone5 && tall) return *tall;
  float shift = edgeShift(edge);
  if (edge == Edge::Up) return {normal.x, normal.y + shift};
  return {normal.x + shift, normal.y};
}

namespace detail {

eng::Node* buildRow(const RowSpec& row, eng::Node* parent) {
  eng::Node* node = nullptr;
  if (row.atlas)
    node = mHelper::createAnimation(row.file, row.atlas, 1.0f);
  else
    node = eng::Sprite::create(row.file);
  if (!node) return nullptr;

  node->setAnchorPoint(row.anchor);
  eng::Vec2 p = row.pos;
  if (row.place == Place::WindowCentre) {
    p = windowCentre();
  } else if (row.place == Place::ParentCentre) {
    eng::Size size = parent->getContentSize();
    p = {size.width / 2, size.height / 2};
  }
  // The tall point also overrides a centre placement, and an edge shift is added to a centre just
  // as to a table point.
  node->setPosition(tallAware(p, row.tallPos, row.edge));
  eng::Vec2 scale = row.scale;
  if (row.fit) {
    eng::Vec2 fit = fitScale();
    scale = {scale.x * fit.x, scale.y * fit.y};
  }
  node->setScale(scale.x, scale.y);
  // A tag of -1 marks a row without one, so the node keeps the tag it was created with.
  if (row.tag != -1) node->setTag(row.tag);
  parent->addChild(node, row.z);
  return node;
}

} // namespace detail
} // namespace kit

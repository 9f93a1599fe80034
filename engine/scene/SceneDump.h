// The scene dump: the running scene's node tree as JSON, for tests and tools.
//
// {"t":…, "scene":NAME, "design":[w,h], "root":NODE}; NODE has type, tag, z, pos, anchor, scale,
// rot, skew, opacity, visible, size, box, wbox, actions, children (drawing order), and the extra
// fields that node classes add through Node::dumpFields.
#pragma once

#include <string>
#include <string_view>

namespace eng {

class Node;
class Scene;

// Collects a node's extra dump fields as JSON members.
class DumpFields {
public:
  void str(const char* key, std::string_view value);
  void num(const char* key, double value);
  void flag(const char* key, bool value);
  void null(const char* key);
  const std::string& json() const { return json_; }

private:
  void key(const char* k);
  std::string json_;
};

std::string dumpNode(const Node* node);
std::string dumpScene(const Scene* scene);

} // namespace eng

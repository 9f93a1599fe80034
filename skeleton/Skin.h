// A skin: attachments filed by (slot index, attachment name), plus the skin-only bones it turns on.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace skel {

class Attachment;

class Skin {
public:
  explicit Skin(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

  void setAttachment(int slot, const std::string& key, Attachment* attachment);
  // Null when this skin has nothing under that key for the slot.
  Attachment* attachment(int slot, std::string_view key) const;
  // Every (key, attachment) of one slot, for loaders and tools.
  const std::unordered_map<std::string, Attachment*>* slotAttachments(int slot) const;
  size_t attachmentCount() const;

  std::vector<int> bones;         // skin-only bones this skin activates
  std::vector<int> ikConstraints; // skin-only IK constraints, by IkConstraintData::index
  std::vector<int> transformConstraints, pathConstraints, physicsConstraints; // likewise

private:
  std::string name_;
  std::vector<std::unordered_map<std::string, Attachment*>> bySlot_;
};

} // namespace skel

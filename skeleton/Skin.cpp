/*
 * Files attachment pointers it does not own by slot and key, in a vector that grows to the highest
 * slot set; lookups outside it give null.
 */
#include "skeleton/Skin.h"

namespace skel {

void Skin::setAttachment(int slot, const std::string& key, Attachment* attachment) {
  if (slot < 0) return;
  if (size_t(slot) >= bySlot_.size()) bySlot_.resize(size_t(slot) + 1);
  bySlot_[size_t(slot)][key] = attachment;
}

Attachment* Skin::attachment(int slot, std::string_view key) const {
  if (slot < 0 || size_t(slot) >= bySlot_.size()) return nullptr;
  const auto& map = bySlot_[size_t(slot)];
  auto it = map.find(std::string(key));
  return it == map.end() ? nullptr : it->second;
}

// The result points into the slot vector, so a later setAttachment that grows it leaves the
// pointer dangling.
const std::unordered_map<std::string, Attachment*>* Skin::slotAttachments(int slot) const {
  if (slot < 0 || size_t(slot) >= bySlot_.size()) return nullptr;
  return &bySlot_[size_t(slot)];
}

size_t Skin::attachmentCount() const {
  size_t n = 0;
  for (const auto& m : bySlot_)
    n += m.size();
  return n;
}

} // namespace skel

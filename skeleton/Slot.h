// One slot of a posed skeleton: colour, the attachment it shows and that attachment's deform.
#pragma once

#include "skeleton/SkeletonData.h"

#include <vector>

namespace skel {

class Slot {
public:
  explicit Slot(const SlotData& data) : color(data.color), data_(&data) {}

  const SlotData& data() const { return *data_; }
  int boneIndex() const { return data_->bone; }

  const Attachment* attachment() const { return attachment_; }
  // Switching to an attachment that does not share deform keys with the old one clears deform.
  void setAttachment(const Attachment* attachment);

  Color color;
  // Deform of the current vertex attachment: absolute positions (unweighted) or offsets per
  // influence (weighted); empty = none.
  std::vector<float> deform;

private:
  const SlotData* data_;
  const Attachment* attachment_ = nullptr;
};

} // namespace skel

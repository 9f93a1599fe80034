/*
 * Swaps the attachment a slot shows, comparing deform sources so that meshes sharing one keep the
 * deform values already set.
 */
#include "skeleton/Slot.h"

#include "skeleton/MeshAttachment.h"

namespace skel {
namespace {
const Attachment* deformKey(const Attachment* a) {
  if (a && a->type() == AttachmentType::Mesh)
    return static_cast<const MeshAttachment*>(a)->deformSource;
  return a;
}
} // namespace

void Slot::setAttachment(const Attachment* attachment) {
  if (attachment == attachment_) return;
  if (!attachment || deformKey(attachment) != deformKey(attachment_)) deform.clear();
  attachment_ = attachment;
}

} // namespace skel

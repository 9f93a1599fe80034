// mHelper's skeleton half: the process-wide skeleton cache and the slot switches.
#include "Classes/app/SkeletonNodeCompat.h"
#include "Classes/app/mHelper.h"

#include "engine/core/Log.h"

skel::SkeletonNode* mHelper::createAnimation(const std::string& jsonFile,
                                             const std::string& atlasFile, float scale) {
  return nullptr; // being built: waits for the skeleton node
}
void mHelper::printAllAnimation(skel::SkeletonNode* node) {}
void mHelper::showSlot(skel::SkeletonNode* node, const std::string& slotName) {}
void mHelper::hideSlot(skel::SkeletonNode* node, const std::string& slotName) {}

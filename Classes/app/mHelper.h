// mHelper: the static functions screens call for host services and for skeletons.
//
// Host services go through GameApp's host operations (a host lacking a method makes the call a
// no-op). The skeleton loader keeps one loaded copy of each skeleton JSON for the whole process
// and gives every node made from it its own pose and animation state. Engine thread only.
#pragma once

#include <string>

namespace skel {
class SkeletonNode;
}

class mHelper {
public:
  mHelper() = delete;

  // --- host bridge ------------------------------------------------------------------------------
  // Returns at once: full-screen advertisements are not asked for.
  static void showFullScreenAd();
  static void MoreApps();
  static void Show_Banner();
  static void Hide_Banner();
  static void shareImage();
  static void saveImageToCameraRoll();
  // The host's "HostConnectivity.isConnectedToInternet()Z"; false when it cannot be found.
  // Logs "is connected: %d".
  static bool hasInternetConnection();
  static void preloadFullScreenAd() {}
  static void openParentalGate() {}
  // Several fingers at once on the instrument and song screens (on at launch), or one.
  static void SetMultiTouch(bool enable);

  // --- skeleton loader --------------------------------------------------------------------------
  // A new skeleton node (no parent, nothing queued, autoreleased) on the data loaded for
  // `jsonFile`. The first request for a JSON name loads it with this atlas and scale and logs
  // "From File"; later requests reuse that data whatever atlas or scale they name. A file that
  // cannot be loaded gives one asset error and an empty node (no animations, no slots).
  static skel::SkeletonNode* createAnimation(const std::string& jsonFile,
                                             const std::string& atlasFile, float scale);
  // One debug line "%s %0.2f" (name, duration in seconds) per animation, in the data's order.
  static void printAllAnimation(skel::SkeletonNode* node);
  // Slot colour alpha to 1.0 / 0.0; nothing when the skeleton has no slot of that name.
  static void showSlot(skel::SkeletonNode* node, const std::string& slotName);
  static void hideSlot(skel::SkeletonNode* node, const std::string& slotName);
};

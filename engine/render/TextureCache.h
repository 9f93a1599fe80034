// Images loaded once and shared: textures cached by resolved path, reference counted, and
// dropped by purgeUnused() when nothing but the cache holds them (the director does that after
// every scene change).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace eng {

class Texture;

class TextureCache {
public:
  static TextureCache& instance();

  // The PNG image in `file`, looked up through eng::files. Never null: a missing or unreadable
  // file, or one over the limits of ImageLimits, gives one asset_error and the 64 x 64 checker
  // placeholder, which is cached under that name so the error is not repeated.
  Texture* addImage(const std::string& file);
  // The same for an image file already in memory (a texture embedded in a data file), cached
  // under `key`.
  Texture* addImageData(const std::string& key, const std::vector<uint8_t>& bytes);
  // Starts decoding the images in `files` on worker threads so a
  // screen built soon after finds them ready: call it when the next screen is known, e.g. as an
  // animation leading to it starts. They stay cached until a scene change finds them unused, so
  // the next screen must be made (its sprites created) before the scene change that shows it.
  void preload(const std::vector<std::string>& files);
  // The cached texture of `file`, or null.
  Texture* get(const std::string& file) const;

  // Drops every texture that nothing outside the cache holds. Returns how many were dropped.
  size_t purgeUnused();
  // Drops the cache's hold on everything (tests).
  void clear();
  size_t size() const { return textures_.size(); }

private:
  TextureCache() = default;
  Texture* insert(const std::string& key, Texture* texture);
  // Whether an image of these bytes may be decoded: a PNG within the limits of one image
  // (ImageLimits), that fits in what is left of the budget of the images held. Reads its size.
  bool admit(const std::vector<uint8_t>& bytes, int& width, int& height, std::string& why) const;
  std::map<std::string, Texture*> textures_; // retained
};

} // namespace eng

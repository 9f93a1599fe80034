// One input through the settings store, shared by the libFuzzer target and the corpus replay
// test. The bytes become DIR/settings.txt; the store is opened, a few keys are read, values made
// from the input are set, and after a flush and a fresh open everything must read back the same.
// Returns "" when it does, otherwise which promise broke.
//
// Depends on eng_core. Inputs above kMaxSettings are skipped.
#pragma once

#include "engine/core/Settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

constexpr size_t kMaxSettings = size_t(1) << 20;

namespace detail {

// Everything the store says about one key, in each of its types.
struct KeyView {
  bool has;
  float f;
  int i;
  bool b;
  std::string s;
  bool operator==(const KeyView& o) const {
    bool sameFloat = std::isnan(f) ? std::isnan(o.f) : std::memcmp(&f, &o.f, sizeof f) == 0;
    return has == o.has && sameFloat && i == o.i && b == o.b && s == o.s;
  }
};

inline KeyView view(const std::string& key) {
  namespace s = eng::settings;
  return {s::has(key), s::getFloat(key, -12345.5f), s::getInt(key, -12345), s::getBool(key, true),
          s::getString(key, "<none>")};
}

// Keys the game uses, and the second word of the input's first lines (the key of an entry,
// when it needs no unescaping).
inline std::vector<std::string> keysOf(std::string_view bytes) {
  std::vector<std::string> keys = {"AdScaleRatio", "music", "sound", "fuzz.string"};
  std::istringstream lines{std::string(bytes)};
  std::string line;
  for (int n = 0; n < 16 && std::getline(lines, line); ++n) {
    std::istringstream words(line);
    std::string type, key;
    if (words >> type >> key && key.find('\\') == std::string::npos) keys.push_back(key);
  }
  return keys;
}

} // namespace detail

inline std::string checkSettings(std::string_view bytes, const std::string& dir) {
  namespace s = eng::settings;
  if (bytes.size() > kMaxSettings) return {};
  std::string file = dir + "/settings.txt";
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) return "cannot write " + file;
  } else {
    return "cannot write " + file;
  }

  s::open(dir);
  if (s::path() != file) return "the store reads " + s::path() + ", not " + file;
  std::vector<std::string> keys = detail::keysOf(bytes);
  // Values the game could set: a string from the input's last bytes, a float from its first.
  std::string text(bytes.substr(bytes.size() > 48 ? bytes.size() - 48 : 0));
  float number = 0;
  std::memcpy(&number, bytes.data(), std::min(bytes.size(), sizeof number));
  s::setString("fuzz.string", text);
  s::setFloat("fuzz.float", number);
  s::setInt("fuzz.int", int(bytes.size()));
  s::setBool("fuzz.bool", bytes.size() % 2 == 1);
  keys.insert(keys.end(), {"fuzz.float", "fuzz.int", "fuzz.bool"});

  std::vector<detail::KeyView> before;
  for (const std::string& key : keys)
    before.push_back(detail::view(key));
  if (!s::flush()) return "flush failed in a writable folder";
  s::open(dir);
  for (size_t k = 0; k < keys.size(); ++k) {
    if (!(detail::view(keys[k]) == before[k]))
      return "key '" + keys[k] + "' reads differently after flush and open";
  }
  return {};
}

} // namespace fuzz

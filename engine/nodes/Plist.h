// XML property lists (the format particle editors export), read leniently, plus the base64 and
// zlib/gzip decoding that embedded images in those files need.
//
// Depends on pugixml and zlib. Parsing never throws and never crashes on bad input: it returns a
// result with an error text. Every decoder takes a size cap and fails cleanly beyond it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// One value of a property list. Numbers keep the element they came from so that callers can be
// as lenient as the files demand (counts written as <real>, flags written as numbers, ...).
class PlistValue {
public:
  enum class Type { Absent, String, Real, Integer, Bool, Data, Date, Array, Dict };

  PlistValue() = default;
  static PlistValue makeString(std::string s);
  static PlistValue makeNumber(Type type, double value);
  static PlistValue makeBool(bool b);
  static PlistValue makeData(std::vector<uint8_t> bytes);

  Type type() const { return type_; }
  bool isAbsent() const { return type_ == Type::Absent; }

  // A number from a real, an integer, a bool (1/0) or a string that parses completely as a
  // number; nullopt for anything else. May be non-finite: writers emit nan and inf, which
  // callers usually read as "absent".
  std::optional<double> asNumber() const;
  // true/false, any finite number (non-zero = true) or the strings true/yes/false/no (any case).
  std::optional<bool> asBool() const;
  // The text of a string or date element; nullopt for other types.
  std::optional<std::string> asString() const;
  const std::vector<uint8_t>& data() const { return data_; }

  // --- arrays and dictionaries ------------------------------------------------------------------
  const std::vector<PlistValue>& items() const { return items_; }
  // Dictionary lookup; null when the key is missing or this is not a dictionary.
  const PlistValue* find(std::string_view key) const;
  const std::vector<std::string>& keys() const { return keys_; }
  // Adds or replaces (a repeated key keeps the last value). Returns true when it replaced.
  bool set(std::string key, PlistValue value);
  void append(PlistValue value) { items_.push_back(std::move(value)); }

private:
  friend struct PlistParser;
  Type type_ = Type::Absent;
  double number_ = 0;
  std::string text_;
  std::vector<uint8_t> data_;
  std::vector<std::string> keys_; // dictionaries: keys_[i] names items_[i]
  std::vector<PlistValue> items_; // array elements or dictionary values
};

struct PlistResult {
  PlistValue root;
  std::string error; // empty on success
  bool ok() const { return error.empty(); }
};

// Parses an XML property list (optional BOM, declaration, DOCTYPE, comments) and returns its one
// top-level value. Binary property lists are rejected with an error. `source` names the file in
// warnings (repeated keys).
PlistResult parsePlist(std::string_view text, const std::string& source = "");

// Standard base64 (also the URL-safe alphabet); whitespace anywhere is skipped and padding is
// optional. Any other character, or a stray '=' in the middle, fails. Output capped at maxBytes.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text, size_t maxBytes);

// True when the bytes start with a gzip (1F 8B) or zlib (78 01/5E/9C/DA) header.
bool looksCompressed(const std::vector<uint8_t>& bytes);
// Inflates a gzip or zlib stream. Fails on corrupt or truncated input and when the output would
// exceed maxBytes (so a tiny file cannot expand into gigabytes).
std::optional<std::vector<uint8_t>> inflateBytes(const std::vector<uint8_t>& bytes,
                                                 size_t maxBytes);

} // namespace eng

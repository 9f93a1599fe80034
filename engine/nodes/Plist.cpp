/*
 * Turns property-list XML into a tree of PlistValue nodes and decodes the binary payloads they
 * carry. parsePlist has pugixml build a document, unwraps the plist element and hands the value
 * inside to PlistParser, whose value and dict methods call each other down the tree. The first
 * failure ends the whole parse, and its message comes back in the result without a partial tree.
 * Base64 in data elements is decoded along the way, but inflating is left to the caller, with
 * looksCompressed as the test for it. Both decoders take a byte limit and return null rather than
 * partial output.
 */
#include "engine/nodes/Plist.h"

#include "engine/core/Log.h"

#include <pugixml.hpp>
#include <zlib.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace eng {

namespace {

constexpr const char* kTag = "plist";
// Nesting deeper than this is not a property list anyone wrote by hand or by tool; refusing it
// keeps the recursive reader's stack small on hostile input.
constexpr int kMaxDepth = 64;

// The result is a view into `s`, so the text behind it must outlive it. The casts matter because
// std::isspace is undefined for negative char values.
std::string_view trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
    ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
    --e;
  return s.substr(b, e - b);
}

// Parses the whole (trimmed) text as a number; "nan" and "inf" parse and come out non-finite.
std::optional<double> parseNumber(std::string_view text) {
  // strtod needs a terminated string, which a view does not promise, hence the copy.
  std::string t(trim(text));
  if (t.empty()) return std::nullopt;
  char* end = nullptr;
  double v = std::strtod(t.c_str(), &end);
  // Leftover characters reject the text: "1.5x" stops after three of its four characters and gives
  // null.
  if (end != t.c_str() + t.size()) return std::nullopt;
  return v;
}

// Only `a` is folded, so `b` must be given in lower case.
bool equalsNoCase(std::string_view a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return true;
}

// Text of an element: its character data and CDATA sections joined (comments are not kept).
std::string elementText(const pugi::xml_node& node) {
  std::string out;
  // A comment or CDATA section splits the text into several nodes, so reading just the first child
  // would cut it short. Child elements are skipped.
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
  return out;
}

} // namespace

// --- PlistValue ---------------------------------------------------------------------------------

PlistValue PlistValue::makeString(std::string s) {
  PlistValue v;
  v.type_ = Type::String;
  v.text_ = std::move(s);
  return v;
}

PlistValue PlistValue::makeNumber(Type type, double value) {
  PlistValue v;
  v.type_ = type;
  v.number_ = value;
  return v;
}

PlistValue PlistValue::makeBool(bool b) {
  PlistValue v;
  v.type_ = Type::Bool;
  // Stored as 1 or 0 in number_, which lets asNumber and asBool read a Bool like any other number.
  v.number_ = b ? 1 : 0;
  return v;
}

PlistValue PlistValue::makeData(std::vector<uint8_t> bytes) {
  PlistValue v;
  v.type_ = Type::Data;
  v.data_ = std::move(bytes);
  return v;
}

std::optional<double> PlistValue::asNumber() const {
  std::optional<double> v;
  switch (type_) {
  case Type::Real:
  case Type::Integer:
  case Type::Bool: v = number_; break;
  case Type::String: v = parseNumber(text_); break;
  default: break;
  }
  return v;
}

std::optional<bool> PlistValue::asBool() const {
  if (type_ == Type::String) {
    std::string_view t = trim(text_);
    if (equalsNoCase(t, "true") || equalsNoCase(t, "yes")) return true;
    if (equalsNoCase(t, "false") || equalsNoCase(t, "no")) return false;
  }
  // Strings that are none of the four words fall through to here, so "1" is true and "0" false.
  // Without the finite test "nan" would count as true, since it differs from 0.
  auto n = asNumber();
  if (!n || !std::isfinite(*n)) return std::nullopt;
  return *n != 0;
}

std::optional<std::string> PlistValue::asString() const {
  if (type_ == Type::String || type_ == Type::Date) return text_;
  return std::nullopt;
}

const PlistValue* PlistValue::find(std::string_view key) const {
  if (type_ != Type::Dict) return nullptr;
  // keys_[i] names items_[i]; set keeps the two in step. The pointer returned refers to this
  // value's own storage.
  for (size_t i = 0; i < keys_.size(); ++i)
    if (keys_[i] == key) return &items_[i];
  return nullptr;
}

// Returns true if the key was already there; its value is then replaced and the key keeps its
// place.
bool PlistValue::set(std::string key, PlistValue value) {
  type_ = Type::Dict;
  for (size_t i = 0; i < keys_.size(); ++i) {
    if (keys_[i] == key) {
      items_[i] = std::move(value);
      return true;
    }
  }
  keys_.push_back(std::move(key));
  items_.push_back(std::move(value));
  return false;
}

// --- parser -------------------------------------------------------------------------------------

struct PlistParser {
  const std::string& source;
  std::string error;

  bool fail(std::string message) {
    // The first message is kept. Callers pass the false straight up, so one failure unwinds the
    // whole recursion.
    if (error.empty()) error = std::move(message);
    return false;
  }

  bool value(const pugi::xml_node& node, PlistValue& out, int depth) {
    // The top value has depth 0, so depth 64 still parses and 65 fails.
    if (depth > kMaxDepth) return fail("nesting too deep");
    std::string_view name = node.name();
    if (name == "string" || name == "date") {
      out = PlistValue::makeString(elementText(node));
      // A date keeps its text unparsed: asString returns it, while asNumber does not try to read
      // it.
      if (name == "date") out.type_ = PlistValue::Type::Date;
      return true;
    }
    if (name == "real" || name == "integer") {
      std::string text = elementText(node);
      if (trim(text).empty()) { // <integer></integer> occurs in the wild: absent
        out = PlistValue();
        return true;
      }
      auto n = parseNumber(text);
      if (!n) return fail(format("<%s> holds '%.40s', not a number", node.name(), text.c_str()));
      auto type = name == "real" ? PlistValue::Type::Real : PlistValue::Type::Integer;
      out = PlistValue::makeNumber(type, *n);
      return true;
    }
    if (name == "true" || name == "false") {
      out = PlistValue::makeBool(name == "true");
      return true;
    }
    if (name == "data") {
      std::string text = elementText(node);
      // Four characters give at most three bytes, so a limit equal to the text length is never
      // reached and only malformed text fails here.
      auto bytes = decodeBase64(text, text.size());
      if (!bytes) return fail("<data> is not valid base64");
      out = PlistValue::makeData(std::move(*bytes));
      return true;
    }
    if (name == "array") {
      out = PlistValue();
      out.type_ = PlistValue::Type::Array;
      for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element) continue;
        PlistValue item;
        if (!value(c, item, depth + 1)) return false;
        out.append(std::move(item));
      }
      return true;
    }
    if (name == "dict") return dict(node, out, depth);
    return fail(format("unknown element <%.40s>", node.name()));
  }

  bool dict(const pugi::xml_node& node, PlistValue& out, int depth) {
    out = PlistValue();
    out.type_ = PlistValue::Type::Dict;
    pugi::xml_node c = node.first_child();
    auto nextElement = [](pugi::xml_node n) {
      while (n && n.type() != pugi::node_element)
        n = n.next_sibling();
      return n;
    };
    // `c` stands on a key at the start of each round. nextElement passes over anything between
    // elements that is not an element itself.
    for (c = nextElement(c); c; c = nextElement(c.next_sibling())) {
      if (std::string_view(c.name()) != "key")
        return fail(format("<%.40s> in a dict where a <key> belongs", c.name()));
      std::string key = elementText(c);
      pugi::xml_node v = nextElement(c.next_sibling());
      // Two keys in a row mean the first lacks a value; without this test the second key would be
      // reported as an unknown element.
      if (!v || std::string_view(v.name()) == "key")
        return fail(format("key '%.60s' has no value", key.c_str()));
      PlistValue item;
      if (!value(v, item, depth + 1)) return false;
      if (out.set(key, std::move(item)))
        ENG_LOGW(kTag, "%s: key '%s' repeats; the last value wins", source.c_str(), key.c_str());
      // Moves onto the value just read, so that the loop's step lands on the next key.
      c = v;
    }
    return true;
  }
};

PlistResult parsePlist(std::string_view text, const std::string& source) {
  PlistResult result;
  if (text.substr(0, 8) == "bplist00") {
    result.error = "binary property lists are not supported";
    return result;
  }
  pugi::xml_document doc;
  // By default pugixml drops text that is only whitespace. This option keeps it where it is the
  // sole child, so a string element holding one space stays a space.
  unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
  pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options);
  if (!parsed) {
    result.error = format("XML error at byte %lld: %s", static_cast<long long>(parsed.offset),
                          parsed.description());
    return result;
  }
  pugi::xml_node top = doc.document_element();
  if (!top) {
    result.error = "no XML element";
    return result;
  }
  // <plist> wraps exactly one value; a bare top-level value is accepted as well.
  if (std::string_view(top.name()) == "plist") {
    top = top.find_child([](const pugi::xml_node& n) { return n.type() == pugi::node_element; });
    if (!top) {
      result.error = "<plist> holds no value";
      return result;
    }
  }
  PlistParser parser{source, {}};
  if (!parser.value(top, result.root, 0)) {
    result.error = parser.error;
    // A failure deep in the tree may leave the root half filled, so it is cleared.
    result.root = PlistValue();
  }
  return result;
}

// --- base64 and inflate -------------------------------------------------------------------------

std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text, size_t maxBytes) {
  auto sextet = [](unsigned char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    // The URL-safe characters '-' and '_' are accepted beside '+' and '/'.
    if (c == '+' || c == '-') return 62;
    if (c == '/' || c == '_') return 63;
    return -1;
  };
  std::vector<uint8_t> out;
  out.reserve(std::min(maxBytes, text.size() / 4 * 3 + 3));
  uint32_t bits = 0;
  int held = 0; // sextets in `bits`
  bool padding = false;
  for (unsigned char c : text) {
    if (std::isspace(c)) continue;
    // Padding marks the end of the data but is not counted, so "QQ", "QQ=" and "QQ==" all decode
    // to the one byte 65.
    if (c == '=') {
      padding = true;
      continue;
    }
    int s = sextet(c);
    if (s < 0 || padding) return std::nullopt; // a foreign character, or data after padding
    bits = (bits << 6) | uint32_t(s);
    if (++held == 4) {
      // Checked before the bytes are added, so the output never passes maxBytes.
      if (out.size() + 3 > maxBytes) return std::nullopt;
      out.push_back(uint8_t(bits >> 16));
      out.push_back(uint8_t(bits >> 8));
      out.push_back(uint8_t(bits));
      bits = 0;
      held = 0;
    }
  }
  if (held == 1) return std::nullopt; // six bits cannot make a byte: the text was cut
  if (held > 0) {
    // Two sextets left over carry one byte, three carry two.
    size_t extra = size_t(held - 1);
    if (out.size() + extra > maxBytes) return std::nullopt;
    // Shifts the leftovers to where a full group of four would hold them. For "QQ" the bits are 16
    // * 64 + 16 = 1040; shifted by 12 and read from bit 16 up they give 65.
    bits <<= 6 * (4 - held);
    out.push_back(uint8_t(bits >> 16));
    if (held == 3) out.push_back(uint8_t(bits >> 8));
  }
  return out;
}

// Goes by the first two bytes alone, a gzip signature or a common zlib header, so a true result
// does not promise that inflateBytes will succeed.
bool looksCompressed(const std::vector<uint8_t>& b) {
  if (b.size() < 2) return false;
  if (b[0] == 0x1f && b[1] == 0x8b) return true;
  return b[0] == 0x78 && (b[1] == 0x01 || b[1] == 0x5e || b[1] == 0x9c || b[1] == 0xda);
}

std::optional<std::vector<uint8_t>> inflateBytes(const std::vector<uint8_t>& bytes,
                                                 size_t maxBytes) {
  if (bytes.empty()) return std::nullopt;
  // Zeroed because inflateInit2 reads the allocator and input fields; null allocators select
  // zlib's own.
  z_stream zs{};
  // 15 + 32: the largest window, and the header (gzip or zlib) is detected automatically.
  if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
  // The cast only satisfies zlib's non-const field; inflate does not write to its input.
  zs.next_in = const_cast<Bytef*>(bytes.data());
  zs.avail_in = uInt(bytes.size());
  std::vector<uint8_t> out;
  uint8_t chunk[16384];
  int rc = Z_OK;
  while (rc == Z_OK) {
    zs.next_out = chunk;
    zs.avail_out = sizeof chunk;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    size_t produced = sizeof chunk - zs.avail_out;
    // Testing each chunk before it is appended stops a small input that expands enormously within
    // 16384 bytes of the limit.
    if (out.size() + produced > maxBytes) {
      // Any code but Z_STREAM_END would do here: it makes the final test fail. Breaking out
      // instead of returning lets inflateEnd free the stream state.
      rc = Z_MEM_ERROR;
      break;
    }
    out.insert(out.end(), chunk, chunk + produced);
    if (rc == Z_OK && produced == 0 && zs.avail_in == 0) {
      rc = Z_BUF_ERROR; // input ended before the stream did
      break;
    }
  }
  inflateEnd(&zs);
  // Only a stream that reached its end counts, so truncated or corrupt input gives null even if
  // some bytes came out.
  if (rc != Z_STREAM_END) return std::nullopt;
  return out;
}

} // namespace eng

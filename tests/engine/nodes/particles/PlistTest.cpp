// The property-list reader and the base64 / inflate decoders behind embedded particle textures.
#include "engine/nodes/Plist.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <string>

namespace {

using eng::PlistValue;
using Type = PlistValue::Type;

// The body lands inside the root dict, so callers pass only key and value pairs. The declaration
// and the doctype come along, so each case built this way also makes the reader get past both.
std::string wrap(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\"><dict>" +
         body + "</dict></plist>";
}

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

// gzip (windowBits 31) or zlib (15) compression of `in`.
std::vector<uint8_t> compress(const std::vector<uint8_t>& in, int windowBits) {
  // Zero-initialising leaves the allocator pointers null, which tells zlib to use its own
  // defaults.
  z_stream zs{};
  deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
  // The bound depends on the wrapper and level chosen above, so it can only be asked for after
  // deflateInit2. A buffer of at least that size lets the single Z_FINISH call below write the
  // whole stream.
  std::vector<uint8_t> out(deflateBound(&zs, uLong(in.size())) + 32);
  zs.next_in = const_cast<Bytef*>(in.data());
  zs.avail_in = uInt(in.size());
  zs.next_out = out.data();
  zs.avail_out = uInt(out.size());
  deflate(&zs, Z_FINISH);
  // Trims the worst-case buffer to the bytes written; otherwise trailing zeros would follow the
  // stream.
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

TEST(Plist, ReadsEveryValueTypeLeniently) {
  auto r = eng::parsePlist(wrap(R"(
    <key>i</key><integer> 42 </integer>
    <key>bigint</key><integer>9007199254740993</integer>
    <key>fracint</key><integer>2.75</integer>
    <key>r</key><real>0.0099999997764825821</real>
    <key>exp</key><real>-1.5e2</real>
    <key>empty</key><integer></integer>
    <key>nan</key><real>nan</real>
    <key>inf</key><real>-inf</real>
    <key>t</key><true/>
    <key>f</key><false/>
    <key>s</key><string>a &amp; b &lt;c&gt; &#65;&#x42; <![CDATA[<raw>]]></string>
    <key>spaces</key><string>  </string>
    <key>none</key><string/>
    <key>numtext</key><string> 770 </string>
    <key>yes</key><string>YES</string>
    <key>d</key><data> aGVs
      bG8= </data>
    <key>list</key><array><integer>1</integer><string>x</string><dict/></array>
  )"));
  // A fatal check, because the lines below dereference lookups that would be null after a failed
  // parse.
  ASSERT_TRUE(r.ok()) << r.error;
  const PlistValue& d = r.root;
  ASSERT_EQ(d.type(), Type::Dict);
  EXPECT_EQ(*d.find("i")->asNumber(), 42);
  EXPECT_EQ(d.find("i")->type(), Type::Integer);
  // This is 2^53 + 1, which a double cannot hold: the literal here rounds to 9007199254740992, so
  // the check accepts that rounding.
  EXPECT_EQ(*d.find("bigint")->asNumber(), 9007199254740993.0);
  EXPECT_EQ(*d.find("fracint")->asNumber(), 2.75);
  EXPECT_NEAR(*d.find("r")->asNumber(), 0.01, 1e-9);
  EXPECT_EQ(*d.find("exp")->asNumber(), -150);
  // The key is still found, but its value is absent; a key that was never written gives a null
  // pointer instead, as the last check shows.
  EXPECT_TRUE(d.find("empty")->isAbsent());
  EXPECT_TRUE(std::isnan(*d.find("nan")->asNumber()));
  EXPECT_TRUE(std::isinf(*d.find("inf")->asNumber()));
  // NaN counts as a number but has no truth value.
  EXPECT_FALSE(d.find("nan")->asBool().has_value());
  EXPECT_EQ(*d.find("t")->asBool(), true);
  EXPECT_EQ(*d.find("t")->asNumber(), 1);
  EXPECT_EQ(*d.find("f")->asBool(), false);
  // Named, decimal and hexadecimal references (65 is A, hex 42 is B) and the CDATA section join
  // into one string, with the markup inside CDATA kept as text.
  EXPECT_EQ(*d.find("s")->asString(), "a & b <c> AB <raw>");
  // Text keeps its blanks, while the numbers above are read with theirs ignored.
  EXPECT_EQ(*d.find("spaces")->asString(), "  ");
  EXPECT_EQ(*d.find("none")->asString(), "");
  EXPECT_EQ(*d.find("numtext")->asNumber(), 770);
  EXPECT_EQ(*d.find("yes")->asBool(), true);
  EXPECT_EQ(*d.find("i")->asBool(), true);
  EXPECT_FALSE(d.find("s")->asNumber().has_value());
  EXPECT_FALSE(d.find("s")->asBool().has_value());
  // Conversion runs one way: numeric text reads as a number, but an integer does not read as text.
  EXPECT_FALSE(d.find("i")->asString().has_value());
  EXPECT_EQ(d.find("d")->data(), bytesOf("hello"));
  ASSERT_EQ(d.find("list")->items().size(), 3u);
  EXPECT_EQ(d.find("list")->items()[2].type(), Type::Dict);
  EXPECT_EQ(d.find("missing"), nullptr);
}

TEST(Plist, ToleratesBomCrlfCommentsAndRepeatedKeys) {
  std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- exported -->\r\n<plist>\r\n"
                     "<dict>\r\n\t<key>a</key>\r\n\t<!-- note -->\r\n\t<integer>1</integer>\r\n"
                     "\t<key>a</key><real>2</real>\r\n</dict>\r\n</plist>\r\n";
  auto r = eng::parsePlist(text, "x.plist");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.root.keys().size(), 1u);
  EXPECT_EQ(*r.root.find("a")->asNumber(), 2); // the last value wins
}

TEST(Plist, RejectsWhatIsNotAPropertyList) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"binary", "bplist00\x01\x02"},
      {"not xml", "this is not xml"},
      {"unclosed", "<plist><dict><key>a</key><integer>1</integer>"},
      {"empty plist", "<plist version=\"1.0\"></plist>"},
      {"key without value", wrap("<key>a</key>")},
      {"two values", wrap("<key>a</key><integer>1</integer><integer>2</integer>")},
      {"bad number", wrap("<key>a</key><real>12abc</real>")},
      {"unknown element", wrap("<key>a</key><float>1</float>")},
      {"bad data", wrap("<key>a</key><data>***</data>")},
      {"too deep", "<plist>" + std::string(200, ' ') +
                       [] {
                         // The hundred tags are all closed again, so the nesting depth is what
                         // must be refused, not a missing end tag.
                         std::string s;
                         for (int i = 0; i < 100; ++i)
                           s += "<array>";
                         for (int i = 0; i < 100; ++i)
                           s += "</array>";
                         return s;
                       }() +
                       "</plist>"},
  };
  for (const Case& c : cases) {
    auto r = eng::parsePlist(c.text);
    EXPECT_FALSE(r.ok()) << c.name;
    // A failure must not hand back the part read before it, such as the finished pair in
    // "unclosed".
    EXPECT_TRUE(r.root.isAbsent()) << c.name;
  }
}

TEST(Base64, DecodesLenientlyAndRefusesGarbage) {
  struct Case {
    const char* text;
    const char* expect; // null: must fail
  } cases[] = {
      {"aGVsbG8=", "hello"},
      {"aGVsbG8", "hello"},             // padding is optional
      {" aG\nVs\r\n\tbG8 = ", "hello"}, // whitespace anywhere
      {"aGVsbA==", "hell"},
      {"", ""},
      {"_-8=", "\xff\xef"},      // the URL-safe alphabet
      {"aGVs*G8=", nullptr},     // foreign character
      {"aGVsbG8=aGVs", nullptr}, // data after padding
      {"aGVsb", nullptr},        // six bits cannot make a byte
  };
  for (const auto& c : cases) {
    // The cap is far above every result in the table, so a refusal here comes from the text
    // itself.
    auto out = eng::decodeBase64(c.text, 1024);
    if (!c.expect) {
      EXPECT_FALSE(out.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(out.has_value()) << c.text;
    // For "_-8=" the values 63, 62 and 60 give 63 * 4 + 3 = 0xff, then 14 * 16 + 15 = 0xef. Empty
    // text must give an empty result, not a failure.
    EXPECT_EQ(*out, bytesOf(c.expect)) << c.text;
  }
  // Five bytes against a cap of four: the result is refused whole, not shortened.
  EXPECT_FALSE(eng::decodeBase64("aGVsbG8=", 4).has_value()) << "output cap";
}

TEST(Inflate, ReadsGzipAndZlibAndRefusesBrokenOrOversizedStreams) {
  std::vector<uint8_t> payload;
  for (int i = 0; i < 100000; ++i)
    payload.push_back(uint8_t(i * 7 % 251));
  // The decoder is never told which wrapper it gets, so it has to recognise both from the bytes.
  for (int bits : {31, 15}) {
    std::vector<uint8_t> packed = compress(payload, bits);
    EXPECT_TRUE(eng::looksCompressed(packed));
    // The cap is inclusive: exactly 100000 bytes pass, and one less is refused below.
    auto out = eng::inflateBytes(packed, payload.size());
    ASSERT_TRUE(out.has_value()) << bits;
    EXPECT_EQ(*out, payload);
    EXPECT_FALSE(eng::inflateBytes(packed, payload.size() - 1).has_value()) << "cap";
    // Half a stream never reaches its end marker, and the full cap rules out size as the cause of
    // the failure.
    std::vector<uint8_t> cut(packed.begin(), packed.begin() + long(packed.size() / 2));
    EXPECT_FALSE(eng::inflateBytes(cut, payload.size()).has_value()) << "truncated";
    std::vector<uint8_t> corrupt = packed;
    // Starting at byte 10 spares the plain ten-byte gzip header and the two-byte zlib one, so the
    // damage has to be noticed in the compressed data or the checksum.
    for (size_t i = 10; i < corrupt.size(); i += 3)
      corrupt[i] ^= 0x5a;
    EXPECT_FALSE(eng::inflateBytes(corrupt, payload.size()).has_value()) << "corrupt";
  }
  EXPECT_FALSE(eng::looksCompressed(bytesOf("\x89PNG")));
  // Empty input is a failure here, unlike empty base64 text, because even an empty payload has a
  // header and a trailer.
  EXPECT_FALSE(eng::inflateBytes({}, 100).has_value());
}

} // namespace

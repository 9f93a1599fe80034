/*
 * Reads a script and turns it into commands. readScriptText() takes a file or standard input up to
 * a size limit; parseScript() then goes line by line, refuses long lines and control bytes, drops
 * the comment, splits the rest into words and checks the arguments against the command's own
 * rules. Counts and ranges are settled here, so the driver can use the values as they are. The
 * first bad line ends the parse with its number in the error, and commands from the lines before
 * it stay in the script.
 */
#include "platform/headless/Script.h"

#include "platform/shell/Options.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string_view>

namespace pipit::headless {
namespace {
// The whole word must be a number: 1e2 gives 100, while 5x stops before its end and is refused.
// The finite test turns away inf, nan and overflows such as 1e999. out may be written even when
// the result is false.
bool toNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return *end == '\0' && std::isfinite(out);
}

// Decimal digits only; a number too large for 64 bits is refused, not clamped.
bool toCount(const std::string& s, unsigned long long& out) {
  if (s.empty()) return false;
  unsigned long long v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    unsigned d = unsigned(c - '0');
    // Tests before multiplying, as the product could wrap. The largest value ends in 5: with v at
    // 1844674407370955161 a digit 5 still fits, while for a 6 the bound drops to
    // 1844674407370955160 and the number is refused.
    if (v > (~0ull - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

// A word as an error message shows it: printable ASCII as is, other bytes as \xNN, long words
// cut, so a binary or NUL-laden line still gives one readable message.
std::string shown(const std::string& word) {
  // Counts bytes of the word, not of the message: 32 unprintable bytes become 128 characters
  // before the dots.
  constexpr size_t kMax = 32;
  std::string out;
  for (size_t i = 0; i < word.size() && i < kMax; ++i) {
    auto c = static_cast<unsigned char>(word[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += char(c);
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    }
  }
  if (word.size() > kMax) out += "...";
  return out;
}

// A file name for shot/dump: relative, no "..", no control characters.
bool safeName(const std::string& s) {
  if (s.empty() || s[0] == '/') return false;
  // Only a whole part equal to two dots is refused, so a/../b fails while a..b passes.
  std::istringstream parts(s);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (part == "..") return false;
  for (unsigned char c : s)
    if (c < 0x20) return false;
  return true;
}
} // namespace

bool readScriptText(const std::string& path, std::string& text, std::string& error) {
  // A single dash means standard input, which was not opened here and so is not closed at the end
  // either.
  bool isStdin = path == "-";
  std::FILE* f = isStdin ? stdin : std::fopen(path.c_str(), "rb");
  if (!f) {
    error = std::strerror(errno);
    return false;
  }
  text.clear();
  char buf[65536];
  bool ok = true;
  for (;;) {
    size_t n = std::fread(buf, 1, sizeof buf, f);
    // Checked before the append, so text never grows past the limit; a script of exactly that size
    // still passes.
    if (text.size() + n > kMaxScriptBytes) {
      error = "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
      ok = false;
      break;
    }
    text.append(buf, n);
    // A short read means the end or an error. A file whose size is an exact multiple of the buffer
    // takes one more read, which returns 0.
    if (n < sizeof buf) {
      // NOTE: a directory opens but fails its first read (EISDIR), which lands here.
      if (std::ferror(f)) {
        error = std::strerror(errno);
        ok = false;
      }
      break;
    }
  }
  if (!isStdin) std::fclose(f);
  return ok;
}

bool parseScript(const std::string& text, Script& script, std::string& error) {
  int lineNo = 0;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + at, end - at);
    // The CR of a CRLF line end goes with it; any other CR is a control byte like the rest.
    if (end < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Without a final newline this steps one past the size and ends the loop; with one, it lands
    // on the size, so no empty extra line is counted.
    at = end + 1;
    ++lineNo;
    auto fail = [&](const std::string& msg) {
      error = "line " + std::to_string(lineNo) + ": " + msg;
      return false;
    };
    // Checked before the line is split, so a huge or binary line costs no more than its bytes.
    if (line.size() > kMaxScriptLine)
      return fail("longer than " + std::to_string(kMaxScriptLine) + " bytes");
    for (size_t i = 0; i < line.size(); ++i) {
      auto c = static_cast<unsigned char>(line[i]);
      // NOTE: a NUL would cut a word short where a number is read ("5\0abc" read as 5): every
      // control byte but tab is refused.
      if ((c < 0x20 && c != '\t') || c == 0x7f)
        return fail("control byte " + shown(std::string(1, char(c))) + " at column " +
                    std::to_string(i + 1));
    }
    // Done after the byte check, so a control byte inside a comment is refused too.
    if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    std::vector<std::string> w;
    for (size_t i = 0; i < line.size();) {
      while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
        ++i;
      size_t start = i;
      // The quotes go and the @ stays, so tap @"Play now" 10 20 becomes the words tap, @Play now,
      // 10 and 20. An empty name leaves a bare @, which tap refuses.
      if (line.compare(i, 2, "@\"") == 0) { // a quoted target name, spaces and all
        size_t close = line.find('"', i + 2);
        if (close == std::string_view::npos) return fail("a quoted name has no closing quote");
        w.push_back("@" + std::string(line.substr(i + 2, close - i - 2)));
        i = close + 1;
        if (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
          return fail("a quoted name runs into the next word");
        continue;
      }
      while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
        ++i;
      // Blanks at the end of a line leave i at start, and no empty word is added.
      if (i > start) w.emplace_back(line.substr(start, i - start));
    }
    // Blank and comment lines give no command but have already been counted, so error numbers
    // match the text.
    if (w.empty()) continue;
    const std::string& name = w[0];
    size_t args = w.size() - 1;
    Command c;
    c.kind = Command::Quit;
    c.line = lineNo;
    auto needArgs = [&](size_t n) { return args == n; };
    if (name == "size") {
      // The argument count comes first because the tests after it index w, which may be shorter.
      // Comparing with floor refuses 800.5 but lets 8e2 through as 800.
      if (!needArgs(2) || !toNumber(w[1], c.x) || !toNumber(w[2], c.y) || c.x < 1 || c.y < 1 ||
          c.x > shell::kMaxScreenSide || c.y > shell::kMaxScreenSide || c.x != std::floor(c.x) ||
          c.y != std::floor(c.y))
        return fail("size needs two whole numbers W H, each 1 to " +
                    std::to_string(shell::kMaxScreenSide));
      c.kind = Command::Size;
    } else if (name == "seed") {
      if (!needArgs(1) || !toCount(w[1], c.n)) return fail("seed needs a whole number");
      c.kind = Command::Seed;
    } else if (name == "start" || name == "background" || name == "foreground" || name == "quit") {
      if (!needArgs(0)) return fail(name + " takes no arguments");
      c.kind = name == "start"        ? Command::Start
               : name == "background" ? Command::Background
               : name == "foreground" ? Command::Foreground
                                      : Command::Quit;
    } else if (name == "wait") {
      // The upper bound is one day, which the driver turns into 5184000 frames at most.
      if (!needArgs(1) || !toNumber(w[1], c.x) || c.x < 0 || c.x > 86400)
        return fail("wait needs seconds (0 or more)");
      c.kind = Command::Wait;
    } else if (name == "frames") {
      if (!needArgs(1) || !toCount(w[1], c.n) || c.n > 10000000)
        return fail("frames needs a whole number");
      c.kind = Command::Frames;
    } else if (name == "tap" && args >= 1 && w[1][0] == '@') {
      unsigned long long finger = 0;
      c.target = w[1].substr(1);
      // One argument is the name alone, three add a point and four a finger as well; two would be
      // half a point and are refused. Testing for three or more keeps w[2] and w[3] from being
      // read when they do not exist.
      c.hasPoint = args >= 3;
      if (c.target.empty() || (args != 1 && args != 3 && args != 4) ||
          (c.hasPoint && (!toNumber(w[2], c.x) || !toNumber(w[3], c.y))))
        return fail("tap @NAME takes a node's name, then X Y in design points and a finger if any");
      if (args == 4 && (!toCount(w[4], finger) || finger > 9))
        return fail("tap takes a finger from 0 to 9");
      c.finger = int(finger);
      c.kind = Command::Tap;
    } else if (name == "down" || name == "move" || name == "up" || name == "tap") {
      // Stays 0 when no finger is given, so a plain down, move and up all act on the same finger.
      unsigned long long finger = 0;
      if ((!needArgs(2) && !needArgs(3)) || !toNumber(w[1], c.x) || !toNumber(w[2], c.y))
        return fail(name + " needs X Y in design points, then a finger 0..9 if any");
      if (args == 3 && (!toCount(w[3], finger) || finger > 9))
        return fail(name + " takes a finger from 0 to 9");
      c.finger = int(finger);
      c.kind = name == "down"   ? Command::Down
               : name == "move" ? Command::Move
               : name == "up"   ? Command::Up
                                : Command::Tap;
    } else if (name == "key") {
      if (!needArgs(1)) return fail("key needs 'back' or a key code");
      c.kind = Command::Key;
      if (w[1] == "back") {
        // The same key code the monkey sends for its back key event.
        c.n = 6;
      } else if (!toCount(w[1], c.n) || c.n > 100000) {
        return fail("key needs 'back' or a key code");
      }
    } else if (name == "shot" || name == "dump") {
      if (!needArgs(1) || !safeName(w[1])) return fail(name + " needs a relative file name");
      c.kind = name == "shot" ? Command::Shot : Command::Dump;
      c.file = w[1];
    } else {
      return fail("unknown command '" + shown(name) + "'");
    }
    script.commands.push_back(c);
  }
  return true;
}

} // namespace pipit::headless

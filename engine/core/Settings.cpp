#include "engine/core/Settings.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/StoreFile.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace eng::settings {
namespace {
using Value = std::variant<float, int, bool, std::string>;
std::map<std::string, Value> gValues;
// Keys set since the store was opened or last written: a flush lays these over the file.
std::set<std::string> gChanged;
std::string gPath;
bool gRefused = false;     // the path holds something that is not a store's file
bool gCopiedAside = false; // a damaged file was copied aside by this run

constexpr const char* kHeader = "pipit-settings 1";
constexpr size_t kMaxFile = size_t(1) << 20;
// A damaged file is copied to the store's name and this before it is replaced (one copy: the
// latest damaged file).
constexpr const char* kDamagedSuffix = ".damaged";
// Lines skipped at open that are each logged; more are counted in one line.
constexpr size_t kLoggedLines = 10;

// Keys and strings are written with \\, \n, \t, \r, \v, \f, \s (space) and \0 escaped, so a line
// splits on whitespace only between its fields and the printf below never meets a byte 0.
std::string escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
    case '\\': out += "\\\\"; break;
    case '\n': out += "\\n"; break;
    case '\t': out += "\\t"; break;
    case ' ': out += "\\s"; break;
    case '\r': out += "\\r"; break;
    case '\v': out += "\\v"; break;
    case '\f': out += "\\f"; break;
    case '\0': out += "\\0"; break;
    default: out += c;
    }
  }
  return out;
}

bool unescape(const std::string& s, std::string& out) {
  out.clear();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    if (++i == s.size()) return false;
    switch (s[i]) {
    case '\\': out += '\\'; break;
    case 'n': out += '\n'; break;
    case 't': out += '\t'; break;
    case 's': out += ' '; break;
    case 'r': out += '\r'; break;
    case 'v': out += '\v'; break;
    case 'f': out += '\f'; break;
    case '0': out += '\0'; break;
    default: return false;
    }
  }
  return true;
}

std::string valueText(const Value& v) {
  if (auto f = std::get_if<float>(&v)) return format("%.9g", double(*f));
  if (auto i = std::get_if<int>(&v)) return std::to_string(*i);
  if (auto b = std::get_if<bool>(&v)) return *b ? "true" : "false";
  return std::get<std::string>(v);
}

// One entry line; false when it is not one this version reads.
bool parseLine(const std::string& line, std::map<std::string, Value>& out) {
  std::istringstream fields(line);
  std::string type, rawKey, rawValue, key, value;
  if (!(fields >> type >> rawKey)) return false;
  fields >> rawValue; // may be empty for an empty string
  std::string extra;
  if (fields >> extra) return false;
  if (!unescape(rawKey, key) || !unescape(rawValue, value)) return false;
  char* end = nullptr;
  errno = 0;
  if (type == "f") {
    float f = std::strtof(value.c_str(), &end);
    // Underflow sets ERANGE too, but a subnormal is a value setFloat stored and wrote out; only
    // overflow means the text is no float.
    if (value.empty() || *end || (errno == ERANGE && std::isinf(f))) return false;
    out[key] = f;
  } else if (type == "i") {
    long i = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end || errno || i < INT32_MIN || i > INT32_MAX) return false;
    out[key] = int(i);
  } else if (type == "b") {
    if (value != "true" && value != "false") return false;
    out[key] = value == "true";
  } else if (type == "s") {
    out[key] = value;
  } else {
    return false;
  }
  return true;
}

// A line this version cannot read, kept as it stands so a save writes it back: a later
// version's entry (a type letter this one does not know) survives an earlier version's run.
struct KeptLine {
  std::string text;
  std::string key; // its key when the key field unescapes; a key set here replaces the line
  bool foreign;    // shaped like an entry of an unknown type, not damage
};

KeptLine keptLine(const std::string& line) {
  KeptLine kept{line, {}, false};
  std::istringstream fields(line);
  std::string type, rawKey, rawValue, extra;
  if (fields >> type >> rawKey && unescape(rawKey, kept.key)) {
    fields >> rawValue;
    std::string value;
    kept.foreign = type.size() == 1 && std::islower(static_cast<unsigned char>(type[0])) &&
                   !(fields >> extra) && unescape(rawValue, value);
  } else {
    kept.key.clear();
  }
  return kept;
}

// Parses the file after its header line, which must be the store's; false when it is not.
// Lines it cannot read are skipped into `kept`, in order.
bool parse(const std::string& text, std::map<std::string, Value>& out,
           std::vector<KeptLine>& kept) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return false;
  while (std::getline(in, line)) {
    if (line.empty() || parseLine(line, out)) continue;
    kept.push_back(keptLine(line));
  }
  return true;
}

void set(const std::string& key, const Value& v) {
  gValues[key] = v;
  gChanged.insert(key);
  trace::Event("settings").str("key", key).str("value", valueText(v)).emit();
}

template <class T> T get(const std::string& key, T fallback) {
  auto it = gValues.find(key);
  if (it == gValues.end()) return fallback;
  if (auto p = std::get_if<T>(&it->second)) return *p;
  return fallback;
}

// What reading the store's file found.
struct Disk {
  enum State {
    Missing, // no file: an empty store
    Loaded,  // a well-formed store, in `values`
    Corrupt, // a regular file that is no store (or over the cap): replaced by the next flush
    Refused, // not a regular file, or it cannot be opened or read: never read again nor replaced
  } state = Missing;
  std::map<std::string, Value> values;
  std::vector<KeptLine> kept; // lines of a loaded store that this version cannot read
  std::string text;           // the file as read, when it was read whole
  std::string why;
  // Whether replacing the file would lose something of it (it is corrupt, or holds a line that
  // is damaged rather than a later version's): it is copied aside first.
  bool damaged() const {
    return state == Corrupt ||
           std::any_of(kept.begin(), kept.end(), [](const KeptLine& k) { return !k.foreign; });
  }
};

// Reads the file at `path` without ever blocking or reading more than the cap.
Disk readDisk(const std::string& path) {
  Disk d;
  storefile::Read r = storefile::read(path, kMaxFile);
  d.why = r.why;
  switch (r.state) {
  case storefile::Read::Missing: break;
  case storefile::Read::Refused: d.state = Disk::Refused; break;
  case storefile::Read::Oversized: d.state = Disk::Corrupt; break;
  case storefile::Read::Whole:
    d.text = r.text;
    if (parse(r.text, d.values, d.kept)) {
      d.state = Disk::Loaded;
    } else {
      d.state = Disk::Corrupt;
      d.why = "not a settings file";
      d.values.clear();
      d.kept.clear();
    }
    break;
  }
  return d;
}

// The store's file: its values, then the lines kept from the file it replaces (but those whose
// key it now holds).
std::string storeText(const std::map<std::string, Value>& values,
                      const std::vector<KeptLine>& kept) {
  std::string text = std::string(kHeader) + "\n";
  for (const auto& [key, value] : values) {
    const char* type = std::holds_alternative<float>(value)  ? "f"
                       : std::holds_alternative<int>(value)  ? "i"
                       : std::holds_alternative<bool>(value) ? "b"
                                                             : "s";
    text += format("%s %s %s\n", type, escape(key).c_str(), escape(valueText(value)).c_str());
  }
  for (const KeptLine& line : kept)
    if (line.key.empty() || values.count(line.key) == 0) text += line.text + "\n";
  return text;
}

// Keeps a damaged store's file as `path`.damaged before it is replaced: a hard link to it when
// the file system allows one, else a copy of what was read.
void copyAside(const std::string& path, const Disk& d) {
  std::string aside = path + kDamagedSuffix;
  ::unlink(aside.c_str());
  bool kept = ::link(path.c_str(), aside.c_str()) == 0 ||
              (!d.text.empty() && storefile::replace(aside, d.text));
  if (kept)
    ENG_LOGE("settings", "the damaged settings file is kept as %s", aside.c_str());
  else
    ENG_LOGE("settings", "cannot keep the damaged settings file as %s: %s", aside.c_str(),
             std::strerror(errno));
}

void logKept(const std::vector<KeptLine>& kept) {
  for (size_t i = 0; i < kept.size() && i < kLoggedLines; ++i)
    ENG_LOGE("settings", "%s: skipped a line this version cannot read (kept as it is): %s",
             gPath.c_str(), escape(kept[i].text.substr(0, 80)).c_str());
  if (kept.size() > kLoggedLines)
    ENG_LOGE("settings", "%s: skipped %zu more such lines", gPath.c_str(),
             kept.size() - kLoggedLines);
}
} // namespace

void open(const std::string& dir) {
  gValues.clear();
  gChanged.clear();
  gRefused = false;
  gCopiedAside = false;
  gPath = files::join(dir, "settings.txt");
  Disk d = readDisk(gPath);
  if (d.state == Disk::Loaded) {
    gValues = std::move(d.values);
    logKept(d.kept);
  } else if (d.state == Disk::Corrupt) {
    ENG_LOGE("settings", "unreadable settings file %s (%s): starting with empty settings",
             gPath.c_str(), d.why.c_str());
  } else if (d.state == Disk::Refused) {
    // NOTE: something that is not a store's file is left as it is: the run keeps its settings in
    // memory and saves none, rather than replace what someone put there.
    gRefused = true;
    ENG_LOGE("settings",
             "cannot use settings file %s (%s): starting with empty settings, "
             "which are not saved",
             gPath.c_str(), d.why.c_str());
  }
}

void setFloat(const std::string& key, float value) { set(key, value); }
void setInt(const std::string& key, int value) { set(key, value); }
void setBool(const std::string& key, bool value) { set(key, value); }
void setString(const std::string& key, const std::string& value) { set(key, value); }
float getFloat(const std::string& key, float fallback) { return get<float>(key, fallback); }
int getInt(const std::string& key, int fallback) { return get<int>(key, fallback); }
bool getBool(const std::string& key, bool fallback) { return get<bool>(key, fallback); }
std::string getString(const std::string& key, const std::string& fallback) {
  return get<std::string>(key, fallback);
}
bool has(const std::string& key) { return gValues.count(key) != 0; }
std::string path() { return gPath; }

bool flush() {
  if (gPath.empty()) return false;
  if (gRefused) return false; // said once at open
  std::string dir = files::dirName(gPath);
  files::makeDirs(dir);
  storefile::DirLock lock(dir);
  if (!lock.held()) {
    ENG_LOGE("settings", "cannot write settings file %s: %s", gPath.c_str(), lock.why().c_str());
    return false;
  }
  storefile::removeStaleTemporaries(dir, gPath);
  // Another run may have written since this one read the file: start from what is on disk and
  // lay over it only the keys this run set, so neither run's keys are lost.
  Disk d = readDisk(gPath);
  if (d.state == Disk::Refused) {
    ENG_LOGE("settings", "cannot write settings file %s (%s)", gPath.c_str(), d.why.c_str());
    return false;
  }
  if (d.damaged() && !gCopiedAside) {
    copyAside(gPath, d);
    gCopiedAside = true;
  }
  std::map<std::string, Value> merged = d.state == Disk::Loaded ? std::move(d.values) : gValues;
  for (const std::string& key : gChanged)
    merged[key] = gValues[key];
  if (!storefile::replace(gPath, storeText(merged, d.kept))) {
    ENG_LOGE("settings", "cannot write settings file %s: %s", gPath.c_str(), std::strerror(errno));
    return false;
  }
  gValues = std::move(merged);
  gChanged.clear();
  return true;
}

} // namespace eng::settings

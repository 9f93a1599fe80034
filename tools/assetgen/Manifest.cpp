/*
 * Turns a folder of text lines into a flat list of items with their parameters worked out. load()
 * reads the size table, then takes the other files in sorted order; each entry line is split into
 * tokens, checked by readEntry, and walked by expandEntry, which has makeItem build one item per
 * index combination. The size table has to come first because makeItem looks sizes up. Problems
 * are added to the shared `errors` list and reading goes on, so one run reports as many as it can.
 * Nothing is cleared at the start, so load() expects a fresh Manifest.
 */
#include "tools/assetgen/Manifest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>

namespace assetgen {

namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  // Text that is all blanks has to leave here: substr would throw if given npos as its start.
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Splits a line into whitespace-separated tokens; double quotes group spaces and are removed.
// A token starting with '#' (outside quotes) starts a comment.
std::vector<std::string> tokenize(const std::string& line) {
  std::vector<std::string> out;
  std::string cur;
  // inToken is kept apart from `cur` being empty, so that a quoted empty string still counts as a
  // token.
  bool inQuote = false, inToken = false;
  for (char c : line) {
    if (inQuote) {
      if (c == '"')
        inQuote = false;
      else
        cur += c;
      // Inside quotes blanks and '#' are plain text. A quote may open in mid-token, so text="a b"
      // is the single token text=a b.
      continue;
    }
    if (c == '"') {
      inQuote = true;
      inToken = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      // '\r' ends a token like a blank does, so files with Windows line ends read the same.
      if (inToken) out.push_back(cur);
      cur.clear();
      inToken = false;
    } else if (c == '#' && !inToken) {
      // Only a '#' at the start of a token gets here; the one in colour=#4dabf7 is kept as part of
      // the value.
      break;
    } else {
      cur += c;
      inToken = true;
    }
  }
  if (inToken) out.push_back(cur);
  return out;
}

// Reads "2..5" as lo = 2, hi = 5, both ends included. "3..3" is a valid range of one, "5..2" is
// refused. lo and hi may have been overwritten even when the result is false.
bool parseRange(const std::string& text, int& lo, int& hi) {
  size_t dots = text.find("..");
  if (dots == std::string::npos) return false;
  char* end = nullptr;
  std::string a = text.substr(0, dots), b = text.substr(dots + 2);
  lo = static_cast<int>(std::strtol(a.c_str(), &end, 10));
  // strtol accepts an empty string without leaving anything unread, so emptiness needs its own
  // test; *end catches trailing text such as "2a".
  if (a.empty() || *end) return false;
  hi = static_cast<int>(std::strtol(b.c_str(), &end, 10));
  if (b.empty() || *end) return false;
  return lo <= hi;
}

// Replaces each "%d" of the pattern, in order, with the next index.
std::string expandName(const std::string& pattern, const std::vector<int>& idx) {
  // "Key_%d_%d.png" with {2, 5} gives "Key_2_5.png". A "%d" left over once the indices run out is
  // copied as text, though readEntry has already made the two counts match.
  std::string out;
  size_t k = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'd' && k < idx.size()) {
      out += std::to_string(idx[k++]);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

// Has to count the same "%d" pairs that expandName fills in. The test is written i + 1 < size()
// because size() - 1 would wrap round for an empty pattern.
size_t countPatterns(const std::string& pattern) {
  size_t n = 0;
  for (size_t i = 0; i + 1 < pattern.size(); ++i)
    if (pattern[i] == '%' && pattern[i + 1] == 'd') ++n;
  return n;
}

// The search resumes after the inserted text, so a replacement that contains `from` can't loop for
// ever. `from` must not be empty.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
  for (size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size()))
    s.replace(p, from.size(), to);
  return s;
}

} // namespace

// Empty parts are kept: "a,,b" gives three parts and "a," gives two. More than one part therefore
// means that the separator occurs in the text, which resolveValue relies on.
std::vector<std::string> splitList(const std::string& text, char sep) {
  std::vector<std::string> parts;
  if (text.empty()) return parts;
  std::string cur;
  for (char c : text) {
    if (c == sep) {
      parts.push_back(trim(cur));
      cur.clear();
    } else {
      cur += c;
    }
  }
  parts.push_back(trim(cur));
  return parts;
}

// str() returns a reference, so its default has to be an object that outlives the call.
const std::string& Item::empty() {
  static const std::string kEmpty;
  return kEmpty;
}

// The result refers either to the stored value or to `def`. When a literal is passed as `def`, it
// becomes a temporary that ends with the calling statement, so copy the result rather than keep
// the reference.
const std::string& Item::str(const std::string& key, const std::string& def) const {
  auto it = params.find(key);
  return it == params.end() ? def : it->second;
}

double Item::number(const std::string& key, double def) const {
  auto it = params.find(key);
  // An empty value needs this test, since strtod would read it as 0 with nothing left over.
  if (it == params.end() || it->second.empty()) return def;
  char* end = nullptr;
  double v = std::strtod(it->second.c_str(), &end);
  // Text with anything after the number, such as "12px", counts as no number and gives the
  // default.
  return *end ? def : v;
}

// The pointer leads into the map, and later insertions don't move it.
const Size* Manifest::size(const std::string& name) const {
  auto it = sizes.find(name);
  return it == sizes.end() ? nullptr : &it->second;
}

// A hit shape names its size row in of= rather than size=.
const Size* Manifest::sizeOf(const Item& item) const {
  const std::string& name = item.str(item.kind == "hitshape" ? "of" : "size");
  return size(name);
}

namespace {

// Every *.txt of the manifest folder but sizes.txt, sorted; false when the folder cannot be read.
bool listEntryFiles(const std::string& dir, std::vector<std::string>& files,
                    std::vector<std::string>& errors) {
  namespace fs = std::filesystem;
  // With an error code the iterator's constructor doesn't throw; on failure the loop has nothing
  // to visit and `ec` is tested after it.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".txt" && e.path().filename() != "sizes.txt")
      files.push_back(e.path().string());
  if (ec) {
    errors.push_back("cannot read manifest folder " + dir + ": " + ec.message());
    return false;
  }
  // Directory order is unspecified. Sorting fixes the order of the items and decides which of two
  // clashing entries is reported as the first.
  std::sort(files.begin(), files.end());
  return true;
}

// "where: " and the parts after it, for an error line.
std::string message(const std::string& where, std::initializer_list<std::string_view> parts) {
  // The views may point at temporaries such as a std::to_string result, as those last until the
  // calling statement ends. Don't store them.
  std::string m = where;
  m += ": ";
  for (std::string_view p : parts)
    m += p;
  return m;
}

// The index ranges of an entry: "LO..HI" parts joined by 'x'. False when a part is bad.
bool parseRanges(const std::string& text, std::vector<std::pair<int, int>>& ranges) {
  // "1..3x1..2" gives two ranges. Empty text gives none and still returns true, a case the caller
  // has to handle.
  for (const auto& part : splitList(text, 'x')) {
    int lo = 0, hi = 0;
    if (!parseRange(part, lo, hi)) {
      ranges.clear();
      return false;
    }
    ranges.emplace_back(lo, hi);
  }
  return true;
}

// One parameter's value for the item at `idx`: a '|' list picks by the last index, then {1} and
// {2} become the indices.
std::string resolveValue(const std::string& key, const std::string& value,
                         const std::vector<std::pair<int, int>>& ranges,
                         const std::vector<int>& idx, const std::string& where,
                         std::vector<std::string>& errors) {
  // For "red|blue|green" on the range 4..6, index 5 gives k = 5 - 4 = 1, so "blue". With two
  // ranges the second one picks, so the choice starts over whenever the first index steps.
  auto options = splitList(value, '|');
  std::string v = value;
  if (options.size() > 1) {
    if (ranges.empty()) {
      errors.push_back(message(where, {key, " is a list but the entry has no range"}));
    } else {
      const auto& last = ranges.back();
      // Both ends count: 4..6 is 6 - 4 + 1 = 3 files. The subtraction is done unsigned, where a
      // negative lower end still gives the right count.
      size_t count = static_cast<size_t>(last.second) - static_cast<size_t>(last.first) + 1;
      if (options.size() != count)
        errors.push_back(message(where, {key, " has ", std::to_string(options.size()),
                                         " values for ", std::to_string(count), " files"}));
      size_t k = static_cast<size_t>(idx.back() - last.first);
      // A list that is too short repeats its last option, so the item still gets a value after the
      // error has been recorded.
      v = k < options.size() ? options[k] : options.back();
    }
  }
  // Runs after the pick, so an option may itself contain {1} or {2}. A {2} stays as text when the
  // entry has a single range.
  if (!idx.empty()) v = replaceAll(v, "{1}", std::to_string(idx[0]));
  if (idx.size() > 1) v = replaceAll(v, "{2}", std::to_string(idx[1]));
  return v;
}

// Steps `idx` to the next combination of `ranges`, last index fastest; false after the last one.
bool nextCombination(std::vector<int>& idx, const std::vector<std::pair<int, int>>& ranges) {
  // Works like an odometer: for 1..2 by 1..3, {1, 3} becomes {2, 1}. An index at its upper end
  // goes back to its lower end and carries to the left. With no indices it returns false at once.
  int d = static_cast<int>(idx.size()) - 1;
  while (d >= 0 && idx[d] == ranges[d].second) {
    idx[d] = ranges[d].first;
    --d;
  }
  if (d < 0) return false;
  ++idx[d];
  return true;
}

} // namespace

// One parsed entry line before it is expanded into items.
struct Manifest::Entry {
  // Holds one "%d" for each range; readEntry refuses the line otherwise.
  std::string pattern;
  std::string kind;
  std::string group;
  std::string where;
  // Empty for an entry whose range is "-", which still makes one item.
  std::vector<std::pair<int, int>> ranges;
  std::map<std::string, std::string> raw; // the file's @defaults, then the line's own key=value
};

// A false result doesn't mean that nothing was loaded: bad lines are skipped or patched up, and
// `items` holds the rest. Only an unreadable folder stops the work early.
bool Manifest::load(const std::string& dir) {
  namespace fs = std::filesystem;
  std::vector<std::string> files;
  if (!listEntryFiles(dir, files, errors)) return false;

  // The size table first: other files refer to it.
  loadSizes((fs::path(dir) / "sizes.txt").string());

  std::map<std::string, std::string> seen; // output file -> where, to catch duplicates
  for (const auto& path : files)
    loadEntries(path, seen);
  return errors.empty();
}

void Manifest::loadSizes(const std::string& sizesPath) {
  sourceFiles.push_back(sizesPath);
  std::ifstream in(sizesPath);
  // No early return is needed, as the loop below finds no lines in a stream that failed to open.
  if (!in) errors.push_back("cannot read " + sizesPath);
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    auto tok = tokenize(line);
    if (tok.empty()) continue;
    std::string where = "sizes.txt:" + std::to_string(lineNo);
    if (tok.size() < 3) {
      errors.push_back(where + ": expected NAME W H");
      continue;
    }
    // atoi gives 0 for text that doesn't start with a number, which the next test then reports as
    // a bad size.
    Size s{std::atoi(tok[1].c_str()), std::atoi(tok[2].c_str())};
    if (s.w <= 0 || s.h <= 0) errors.push_back(where + ": bad size");
    if (sizes.count(tok[0])) errors.push_back(message(where, {"size ", tok[0], " given twice"}));
    // Stored even after an error, so entries that name this row don't each add a missing-size
    // message. Of two rows with the same name the later one wins.
    sizes[tok[0]] = s;
  }
}

void Manifest::loadEntries(const std::string& path, std::map<std::string, std::string>& seen) {
  namespace fs = std::filesystem;
  sourceFiles.push_back(path);
  std::ifstream in(path);
  std::string base = fs::path(path).filename().string();
  // Until an @group line says otherwise, the group is the file name without its extension:
  // "images" for images.txt.
  std::string group = fs::path(path).stem().string();
  std::string line;
  int lineNo = 0;
  // Local to this call, so defaults don't carry over into the next file. Directives affect only
  // the lines below them.
  std::map<std::string, std::string> defaults; // from the last @defaults line of this file
  while (std::getline(in, line)) {
    ++lineNo;
    auto tok = tokenize(line);
    if (tok.empty()) continue;
    std::string where = base + ":" + std::to_string(lineNo);
    if (tok[0] == "@group") {
      if (tok.size() > 1) group = tok[1];
      continue;
    }
    if (tok[0] == "@defaults" || tok[0] == "@table") {
      readKeyValues(tok, where, defaults);
      continue;
    }
    // Comes after the known directives, so what still starts with '@' is an unknown one. Indexing
    // is valid for an empty first token too, where it reads the null character.
    if (tok[0][0] == '@') {
      errors.push_back(where + ": unknown directive " + tok[0]);
      continue;
    }
    Entry entry;
    if (readEntry(tok, where, defaults, entry)) {
      entry.group = group;
      expandEntry(entry, seen);
    }
  }
}

// `defaults` belongs to the file being read, whereas tables belong to the Manifest: several files
// can add to one table, and a later value replaces an earlier one for the same key.
void Manifest::readKeyValues(const std::vector<std::string>& tok, const std::string& where,
                             std::map<std::string, std::string>& defaults) {
  bool table = tok[0] == "@table";
  if (table && tok.size() < 2) {
    errors.push_back(where + ": @table needs a name");
    return;
  }
  std::map<std::string, std::string>& into = table ? tables[tok[1]] : defaults;
  // A new @defaults line starts from nothing: after "size=a" and then "colour=b" only the colour
  // is left.
  if (!table) into.clear();
  for (size_t t = table ? 2 : 1; t < tok.size(); ++t) {
    // Splits at the first '=', so the value may contain more of them.
    size_t eq = tok[t].find('=');
    if (eq == std::string::npos || eq == 0)
      errors.push_back(message(where, {"expected key=value, got ", tok[t]}));
    else
      into[tok[t].substr(0, eq)] = tok[t].substr(eq + 1);
  }
}

// Checks a line such as "Key_%d.png 1..3 key size=small" and fills `entry` from it, all but the
// group, which the caller sets. After a false result `entry` may be half filled and must not be
// expanded.
bool Manifest::readEntry(const std::vector<std::string>& tok, const std::string& where,
                         const std::map<std::string, std::string>& defaults, Entry& entry) {
  if (tok.size() < 3) {
    errors.push_back(where + ": expected FILE RANGE KIND key=value...");
    return false;
  }
  entry.pattern = tok[0];
  entry.kind = tok[2];
  entry.where = where;
  if (tok[1] != "-") { // "-": no index
    if (!parseRanges(tok[1], entry.ranges)) {
      errors.push_back(message(where, {"bad range ", tok[1]}));
      return false;
    }
    if (entry.ranges.empty()) return false; // an empty range text makes nothing
  }
  // Too few ranges would leave a "%d" in the file name; too many would give several items the same
  // name.
  if (countPatterns(entry.pattern) != entry.ranges.size()) {
    errors.push_back(
        message(where, {entry.pattern, " needs ", std::to_string(countPatterns(entry.pattern)),
                        " index ranges"}));
    return false;
  }
  // Defaults are copied first so that the line's own pairs overwrite them.
  entry.raw = defaults;
  for (size_t t = 3; t < tok.size(); ++t) {
    size_t eq = tok[t].find('=');
    if (eq == std::string::npos) {
      errors.push_back(message(where, {"expected key=value, got ", tok[t]}));
      // A malformed pair is reported and dropped, but the entry is still made.
      continue;
    }
    entry.raw[tok[t].substr(0, eq)] = tok[t].substr(eq + 1);
  }
  return true;
}

void Manifest::expandEntry(const Entry& entry, std::map<std::string, std::string>& seen) {
  // Walk every index combination (one empty combination when there is no range).
  std::vector<int> idx;
  idx.reserve(entry.ranges.size());
  for (const auto& r : entry.ranges)
    idx.push_back(r.first);
  // The body has to run before the first step: an entry without ranges has an empty `idx`, for
  // which nextCombination returns false straight away.
  do {
    items.push_back(makeItem(entry, idx));
    for (const auto& out : items.back().outputs) {
      // emplace leaves an existing row alone, so `it` names the first entry that made this output.
      // The map spans all the files of one load, and a clashing item stays in `items`.
      auto [it, fresh] = seen.emplace(out, entry.where);
      if (!fresh) errors.push_back(message(entry.where, {out, " is also made by ", it->second}));
    }
  } while (nextCombination(idx, entry.ranges));
}

Item Manifest::makeItem(const Entry& entry, const std::vector<int>& idx) {
  Item item;
  item.file = expandName(entry.pattern, idx);
  item.kind = entry.kind;
  item.group = entry.group;
  item.where = entry.where;
  item.index1 = idx.size() > 0 ? idx[0] : 0;
  item.index2 = idx.size() > 1 ? idx[1] : 0;
  for (const auto& [key, value] : entry.raw)
    item.params[key] = resolveValue(key, value, entry.ranges, idx, entry.where, errors);
  if (item.kind == "skeleton") {
    // "cat.json" gives the stem "cat" and from it the three outputs. A name without a dot is used
    // whole, because rfind then returns npos.
    std::string stem = item.file.substr(0, item.file.rfind('.'));
    item.outputs = {stem + ".json", stem + ".atlas", stem + ".png"};
  } else {
    item.outputs = {item.file};
  }
  // Other outputs, such as sound files, may go without a size. The length test comes first because
  // size() - 4 would wrap round for a shorter name.
  const bool needsSize = item.kind == "skeleton" ||
                         (item.file.size() > 4 && item.file.substr(item.file.size() - 4) == ".png");
  // Has to follow the parameter loop, since sizeOf reads the item's kind and its resolved
  // parameters.
  if (needsSize && !sizeOf(item))
    errors.push_back(message(entry.where, {item.file, " names no row of sizes.txt"}));
  return item;
}

// With "@table measure voice=loudest400", an item that has loudness=voice gives true. A missing
// table, a missing row or another value gives false.
bool levelledOnLoudest(const Item& item, const Manifest& manifest) {
  auto table = manifest.tables.find("measure");
  if (table == manifest.tables.end()) return false;
  auto it = table->second.find(item.str("loudness"));
  return it != table->second.end() && it->second == "loudest400";
}

} // namespace assetgen

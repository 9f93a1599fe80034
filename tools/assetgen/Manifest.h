// The asset manifest: reads assets/manifest/*.txt and expands every entry into the files it makes.
//
// Depends on the standard library only, so the generator and the pack test share it. Loading never
// throws: problems are collected in `errors` with the file and line that caused them.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace assetgen {

struct Size {
  int w = 0;
  int h = 0;
};

// One file (or, for skeletons, one group of three files) that an entry expands to.
struct Item {
  std::string file;                          // the name the game uses, e.g. "Piano_white3.mp3"
  std::string kind;                          // recipe: "bg", "piano", "skeleton", ...
  std::string group;                         // contact-sheet group
  int index1 = 0;                            // first index of a pattern (0 when the entry has none)
  int index2 = 0;                            // second index (0 when the entry has one or none)
  std::map<std::string, std::string> params; // values resolved for this item
  std::vector<std::string> outputs;          // every file it writes into the pack
  std::string where;                         // "images.txt:12", for messages

  // Parameter access with a default. `number` returns the default when the text is not a number.
  const std::string& str(const std::string& key, const std::string& def = empty()) const;
  double number(const std::string& key, double def) const;
  bool has(const std::string& key) const { return params.count(key) != 0; }

private:
  static const std::string& empty();
};

struct Manifest {
  std::map<std::string, Size> sizes;
  std::vector<Item> items;
  std::vector<std::string> errors;
  std::vector<std::string> sourceFiles; // the manifest files read, in order
  // Named tables of values (`@table NAME key=value ...`), e.g. the loudness target of each group.
  std::map<std::string, std::map<std::string, std::string>> tables;

  // Reads sizes.txt and every other *.txt in `dir`. Returns false when anything was wrong.
  bool load(const std::string& dir);
  // The size row named by the item's size= key, or null (an error is recorded by load()).
  const Size* sizeOf(const Item& item) const;
  const Size* size(const std::string& name) const;

private:
  struct Entry;
  void loadSizes(const std::string& sizesPath);
  void loadEntries(const std::string& path, std::map<std::string, std::string>& seen);
  // An @defaults line (replaces the file's defaults) or an @table line (adds to a table).
  void readKeyValues(const std::vector<std::string>& tok, const std::string& where,
                     std::map<std::string, std::string>& defaults);
  bool readEntry(const std::vector<std::string>& tok, const std::string& where,
                 const std::map<std::string, std::string>& defaults, Entry& entry);
  void expandEntry(const Entry& entry, std::map<std::string, std::string>& seen);
  Item makeItem(const Entry& entry, const std::vector<int>& idx);
};

// Whether the item's loudness group is set on its loudest 400 ms (`@table measure
// GROUP=loudest400`) rather than on its integrated loudness (the default).
bool levelledOnLoudest(const Item& item, const Manifest& manifest);

// Splits "a,b,c" (or any separator) into trimmed parts; empty text gives no parts.
std::vector<std::string> splitList(const std::string& text, char sep);

} // namespace assetgen

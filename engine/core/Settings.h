// The settings store: typed values under string keys, kept in one file in the writable
// directory ("settings.txt", one "TYPE KEY VALUE" line per entry).
//
// Values are held in memory and written by `flush()`, which writes a temporary file of its own and
// renames it over the old one, so a crash never leaves a half-written store. Runs may share the
// directory: a flush takes an advisory lock on it, reads the file again and writes back what it
// holds with only this run's changed keys laid over it, so one run never undoes another's keys.
// A missing file is an empty store. A line the store cannot read (damage, or a later version's
// entry of a type it does not know) is skipped with one error line, and kept as it stands: a
// flush writes it back after the entries, unless the store now holds its key. A file that is no
// store (another header) or oversized is an empty store and one error line. Before a flush
// replaces a file that is no store or holds a damaged line, the file is kept as
// "settings.txt.damaged" (the latest one) and an error line says so. Something that is not a
// regular file (a directory, a FIFO, a device) is never read past its type nor replaced: one error
// line, and the run's settings live in memory only. Every write of a value is traced as `settings`.
// Engine thread only.
#pragma once

#include <map>
#include <string>
#include <variant>

namespace eng::settings {

// Loads the store from `dir` (the writable directory); called once at start-up.
void open(const std::string& dir);
void setFloat(const std::string& key, float value);
void setInt(const std::string& key, int value);
void setBool(const std::string& key, bool value);
void setString(const std::string& key, const std::string& value);
float getFloat(const std::string& key, float fallback = 0.0f);
int getInt(const std::string& key, int fallback = 0);
bool getBool(const std::string& key, bool fallback = false);
std::string getString(const std::string& key, const std::string& fallback = {});
bool has(const std::string& key);
// Writes the store; false (and an error line) when the file cannot be written, and false with no
// further line when open() already refused the file.
bool flush();
// The path of the store's file ("" before open()).
std::string path();

} // namespace eng::settings

// The settings store: typed values under string keys, kept in one file in the writable
// directory ("settings.txt", one "TYPE KEY VALUE" line per entry).
//
// Values are held in memory and written by `flush()`, which writes a temporary file and renames
// it over the old one, so a crash never leaves a half-written store. A missing file is an empty
// store; an unreadable or corrupt one is an empty store and one error line. Every write of a value
// is traced as `settings`. Engine thread only.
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
// Writes the store; false (and an error line) when the file cannot be written.
bool flush();
// The path of the store's file ("" before open()).
std::string path();

} // namespace eng::settings

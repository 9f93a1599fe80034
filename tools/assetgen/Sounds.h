// Sound recipes: synthesises an item of sounds.txt (instrument notes, drums, loops, calls, spoken
// words through flite) and encodes it to MP3 with LAME.
//
// Depends on LAME and flite. flite is not re-entrant and what it says could depend on
// what it said before, so speech is serialised behind one lock and must be asked for in a fixed
// order (main.cpp gives it one thread); everything else runs freely on the worker threads.
#pragma once

#include "tools/assetgen/Manifest.h"

#include <string>
#include <vector>

namespace assetgen {

constexpr int kSampleRate = 44100;

// The samples of the item, exactly len seconds long, peak about 0.8. Empty with `error` set when
// the recipe is unknown.
std::vector<float> synthesise(const Item& item, std::string& error);

// The loudness target (LUFS) of the item's group (its loudness= key, looked up in the manifest's
// `@table loudness`) and the true-peak ceiling (dBTP, `@table truepeak ceiling=`).
bool levelTargets(const Item& item, const Manifest& manifest, double& lufs, double& ceiling,
                  std::string& error);

// The whole recipe: synthesises the item, sets it to its group's loudness with every true peak
// under the ceiling (measured on the decoded MP3, corrected and re-encoded until it is) and
// writes it to `path`.
bool makeSound(const Item& item, const Manifest& manifest, const std::string& path,
               std::string& error);

// makeSound() after synthesise(): the level, the encoding and the check, for samples made before
// (speech is synthesised on one thread in order, and levelled on any).
bool levelAndWrite(const Item& item, const Manifest& manifest, const std::vector<float>& raw,
                   const std::string& path, std::string& error);

// Mono 44.1 kHz, 64 kbit/s CBR, with a LAME tag (gapless length) and no ID3 tag.
bool writeMp3(const std::vector<float>& samples, const std::string& path, std::string& error);

} // namespace assetgen

// Measurements of a sound, shared by the generator (to set loudness) and the pack test (to check
// it): EBU R128 integrated, momentary and short-term loudness and true peak through libebur128, the
// pitch of a tuned note, DC offset, and MP3 decoding through mpg123 so both measure what the game
// will decode.
//
// Depends on libebur128 and mpg123. Pure functions of the samples.
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct Loudness {
  double lufs = -1e9;     // integrated loudness (LUFS); very low for silence
  double truePeak = -1e9; // true peak (dBTP), 4x oversampled
  double samplePeak = 0;  // largest |sample|, linear
};

// The loudest momentary (400 ms) and short-term (3 s) loudness of a sound (LUFS), each window
// stepped by 100 ms; very low for silence. `channels` interleaved channels (1 or 2).
struct LoudestWindows {
  double momentary = -1e9;
  double shortTerm = -1e9;
};
LoudestWindows measureLoudestWindows(const std::vector<float>& samples, int rate, int channels = 1);

// Loudness of mono samples. A sound shorter than one 400 ms gating block is measured as that
// block (padded with silence), so short clicks and drums get a value comparable with the rest.
Loudness measureLoudness(const std::vector<float>& mono, int rate);

// The fundamental of a tuned note near `expected` Hz (within a semitone), measured between
// `from` and `to` seconds: the peak of a Hann-windowed spectrum, found to a tenth of a cent.
// Returns 0 when the window holds no sound.
double measurePitch(const std::vector<float>& mono, int rate, double expected, double from,
                    double to);

// The median pitch of the voiced parts of speech (Hz, searched between lo and hi): the
// autocorrelation peak of every 40 ms frame loud and periodic enough to be voiced. 0 when none is.
double medianVoicePitch(const std::vector<float>& mono, int rate, double lo = 70, double hi = 500);

// Mean of the samples [from, from + count) (clipped to the sound).
double meanOf(const std::vector<float>& mono, size_t from, size_t count);

// Decodes an MP3 file to mono floats (channels averaged). False with `error` set on failure.
bool decodeMp3File(const std::string& path, std::vector<float>& mono, int& rate,
                   std::string& error);

} // namespace assetgen

/*
 * Measures decoded audio: loudness and peaks through libebur128, the pitch of a note or a voice,
 * and the mean of a stretch; it also decodes MP3 files through mpg123. decodeMp3File yields the
 * mono samples and the rate that the mono measurements take, while measureLoudestWindows takes
 * interleaved channels. The functions don't call one another and share no state apart from
 * mpg123's one-time start. A measurement that can't be made comes back as 0 or as the result
 * struct's defaults, so callers have to allow for those values.
 */
#include "tools/assetgen/Measure.h"

#include <ebur128.h>
#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>

namespace assetgen {

// samplePeak is a linear amplitude while truePeak is in decibels, so the two can't be compared
// directly. samplePeak is filled in even if libebur128 fails to start.
Loudness measureLoudness(const std::vector<float>& mono, int rate) {
  Loudness out;
  for (float v : mono)
    out.samplePeak = std::max(out.samplePeak, double(std::fabs(v)));
  // ebur128_destroy wants the address of the pointer, hence the small lambda as deleter.
  std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> st(
      ebur128_init(1, unsigned(rate), EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK),
      [](ebur128_state* s) { ebur128_destroy(&s); });
  if (!st) return out;
  std::vector<float> padded;
  const std::vector<float>* samples = &mono;
  // Integrated loudness is built from 400 ms blocks, 17640 samples at 44100 Hz, and a shorter
  // sound wouldn't fill even one. The added silence counts: 0.1 s of steady tone reads about 6 dB
  // lower than the same tone held for 0.4 s.
  size_t block = size_t(std::lround(0.4 * rate));
  if (mono.size() < block) {
    padded = mono;
    padded.resize(block, 0.0f);
    samples = &padded;
  }
  ebur128_add_frames_float(st.get(), samples->data(), samples->size());
  double lufs = 0, peak = 0;
  // Silence gives minus infinity, which is left out so that the default stands.
  if (ebur128_loudness_global(st.get(), &lufs) == EBUR128_SUCCESS && std::isfinite(lufs))
    out.lufs = lufs;
  // The library's peak is linear: 1.0 becomes 0 dB and 0.5 about -6 dB. Zero is excluded because
  // it has no logarithm.
  if (ebur128_true_peak(st.get(), 0, &peak) == EBUR128_SUCCESS && peak > 0)
    out.truePeak = 20 * std::log10(peak);
  return out;
}

LoudestWindows measureLoudestWindows(const std::vector<float>& samples, int rate, int channels) {
  LoudestWindows out;
  std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> st(
      ebur128_init(unsigned(channels), unsigned(rate), EBUR128_MODE_M | EBUR128_MODE_S),
      [](ebur128_state* s) { ebur128_destroy(&s); });
  if (!st || channels < 1) return out;
  // Counted in floats over all channels: 0.1 s of stereo at 44100 Hz is 8820. Reading the meters
  // after every hop slides the windows along the sound; feeding it all at once would show only the
  // last window.
  size_t hop = size_t(std::lround(0.1 * rate)) * size_t(channels);
  // a sound shorter than a window is measured as that window, padded with silence (as above)
  std::vector<float> padded = samples;
  padded.resize(std::max(padded.size(), size_t(std::lround(0.4 * rate)) * size_t(channels)), 0.0f);
  for (size_t at = 0; at < padded.size(); at += hop) {
    // The library counts frames, not floats, hence the division. The last hop may be shorter.
    size_t n = std::min(hop, padded.size() - at) / size_t(channels);
    ebur128_add_frames_float(st.get(), padded.data() + at, n);
    double m = 0, s = 0;
    if (ebur128_loudness_momentary(st.get(), &m) == EBUR128_SUCCESS && std::isfinite(m))
      out.momentary = std::max(out.momentary, m);
    if (ebur128_loudness_shortterm(st.get(), &s) == EBUR128_SUCCESS && std::isfinite(s))
      out.shortTerm = std::max(out.shortTerm, s);
  }
  return out;
}

// Finds the strongest frequency within about a semitone of `expected`, looking between `from` and
// `to` in seconds. For 440 Hz that is roughly 415 to 466 Hz; a note further off gives some value
// inside that band, not its true pitch.
double measurePitch(const std::vector<float>& mono, int rate, double expected, double from,
                    double to) {
  size_t a = size_t(std::max(0.0, from * rate));
  size_t b = std::min(mono.size(), size_t(std::max(0.0, to * rate)));
  // Also keeps b - a from wrapping round and n - 1 from being zero below.
  if (b <= a + 16) return 0;
  size_t n = b - a;
  std::vector<double> x(n);
  bool any = false;
  for (size_t i = 0; i < n; ++i) {
    // A Hann window fades both ends, so the cut edges don't smear power over neighbouring
    // frequencies.
    double w = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n - 1));
    x[i] = w * mono[a + i];
    any = any || mono[a + i] != 0.0f;
  }
  // In silence every power is 0 and the scan would settle on its first candidate, a semitone too
  // low.
  if (!any) return 0;
  // Goertzel power at a frequency
  auto power = [&](double f) {
    double coeff = 2 * std::cos(2 * M_PI * f / rate), s1 = 0, s2 = 0;
    for (double v : x) {
      double s0 = v + coeff * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    return s1 * s1 + s2 * s2 - coeff * s1 * s2;
  };
  auto at = [&](double cents) { return expected * std::pow(2.0, cents / 1200); };
  // coarse scan over a semitone each way, then golden-section search around the best cent
  double best = 0, bestPower = -1;
  for (int c = -100; c <= 100; ++c) {
    double p = power(at(c));
    if (p > bestPower) bestPower = p, best = c;
  }
  // The bracket is 2 cents wide and shrinks by 0.618 a step, falling below 0.05 after eight. This
  // ratio lets one of the two probes be reused, so each step costs a single new pass over the
  // samples.
  double lo = best - 1, hi = best + 1;
  const double g = (std::sqrt(5.0) - 1) / 2;
  double c1 = hi - g * (hi - lo), c2 = lo + g * (hi - lo);
  double p1 = power(at(c1)), p2 = power(at(c2));
  while (hi - lo > 0.05) {
    if (p1 > p2) {
      // Order matters: the old c1 has to move to c2 before c1 is worked out again.
      hi = c2, c2 = c1, p2 = p1;
      c1 = hi - g * (hi - lo), p1 = power(at(c1));
    } else {
      lo = c1, c1 = c2, p1 = p2;
      c2 = lo + g * (hi - lo), p2 = power(at(c2));
    }
  }
  return at((lo + hi) / 2);
}

double medianVoicePitch(const std::vector<float>& mono, int rate, double lo, double hi) {
  size_t frame = size_t(0.04 * rate);
  // The lags are periods in samples, so the highest pitch gives the shortest: at 44100 Hz, 100 to
  // 400 Hz means lags from 441 down to 110.
  size_t minLag = size_t(rate / hi), maxLag = size_t(rate / lo);
  if (mono.size() < frame + maxLag) return 0;
  double loudest = 0;
  for (float v : mono)
    loudest = std::max(loudest, double(std::fabs(v)));
  std::vector<double> found, r(maxLag + 2);
  // Each frame is compared with samples up to maxLag beyond its end, so the last start leaves room
  // for both.
  for (size_t at = 0; at + frame + maxLag <= mono.size(); at += frame) {
    double energy = 0;
    for (size_t i = 0; i < frame; i += 2)
      energy += double(mono[at + i]) * mono[at + i];
    // Only every second sample was summed, and the factor 2 makes up for that in the RMS.
    if (std::sqrt(2 * energy / double(frame)) < loudest * 0.1) continue; // a pause or a tail
    double best = 0;
    for (size_t lag = minLag; lag <= maxLag; ++lag) {
      double c = 0, e2 = 0;
      for (size_t i = 0; i < frame; i += 2) {
        c += double(mono[at + i]) * mono[at + i + lag];
        e2 += double(mono[at + i + lag]) * mono[at + i + lag];
      }
      // Dividing by both energies makes the score independent of volume, near 1 for an exact
      // repeat. The tiny term avoids dividing by zero.
      r[lag] = c / std::sqrt(energy * e2 + 1e-12);
      best = std::max(best, r[lag]);
    }
    if (best < 0.6) continue; // not periodic: unvoiced
    // the period is the first peak nearly as high as the best (its multiples are as high)
    for (size_t lag = minLag + 1; lag < maxLag; ++lag)
      if (r[lag] >= 0.9 * best && r[lag] >= r[lag - 1] && r[lag] >= r[lag + 1]) {
        // A lag of 200 at 44100 Hz is 220.5 Hz. Stopping here keeps lag 400, which scores about as
        // high, from being taken for a voice an octave lower.
        found.push_back(double(rate) / double(lag));
        break;
      }
  }
  if (found.empty()) return 0;
  // Only the middle element needs to be in place, so a full sort isn't required. With an even
  // count this is the upper of the two middle values.
  std::nth_element(found.begin(), found.begin() + std::ptrdiff_t(found.size() / 2), found.end());
  return found[found.size() / 2];
}

// The samples keep their sign, so a balanced wave averages about 0 and a constant offset shows up.
// The range is cut at the end of the sound.
double meanOf(const std::vector<float>& mono, size_t from, size_t count) {
  size_t end = std::min(mono.size(), from + count);
  if (end <= from) return 0;
  double sum = 0;
  for (size_t i = from; i < end; ++i)
    sum += mono[i];
  return sum / double(end - from);
}

// `rate` is set only once the whole stream has been read. After a decoding error `mono` may hold
// the part read so far, so use it only when the result is true.
bool decodeMp3File(const std::string& path, std::vector<float>& mono, int& rate,
                   std::string& error) {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
  mono.clear();
  int err = 0;
  std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> mh(mpg123_new(nullptr, &err),
                                                              [](mpg123_handle* h) {
                                                                mpg123_close(h);
                                                                mpg123_delete(h);
                                                              });
  if (!mh) {
    error = "mpg123 did not start";
    return false;
  }
  mpg123_param(mh.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Clears the accepted formats so that just the float ones below remain; the read loop depends on
  // four-byte float samples.
  mpg123_format_none(mh.get());
  for (long r : {44100L, 48000L, 22050L, 32000L})
    mpg123_format(mh.get(), r, MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
  if (mpg123_open(mh.get(), path.c_str()) != MPG123_OK) {
    error = "cannot open " + path;
    return false;
  }
  long r = 0;
  int channels = 1, encoding = 0;
  mpg123_getformat(mh.get(), &r, &channels, &encoding);
  std::vector<float> buf(8192);
  for (;;) {
    size_t done = 0;
    int status =
        mpg123_read(mh.get(), reinterpret_cast<unsigned char*>(buf.data()), buf.size() * 4, &done);
    // `done` is in bytes. Samples are taken before the status is looked at, because the read that
    // reports the end or an error can still deliver some.
    size_t n = done / 4;
    int ch = std::max(1, channels);
    for (size_t i = 0; i + size_t(ch) <= n; i += size_t(ch)) {
      float sum = 0;
      for (int c = 0; c < ch; ++c)
        sum += buf[i + size_t(c)];
      // Channels are averaged, not summed, so the result can't exceed the louder one: 0.5 and 0.1
      // give 0.3.
      mono.push_back(sum / float(ch));
    }
    if (status == MPG123_DONE) break;
    if (status == MPG123_NEW_FORMAT) {
      // The channel count may have changed, and the next block has to be split by the new one.
      mpg123_getformat(mh.get(), &r, &channels, &encoding);
      continue;
    }
    if (status != MPG123_OK) {
      error = "cannot decode " + path;
      return false;
    }
  }
  rate = int(r);
  if (rate <= 0 || mono.empty()) {
    error = "no audio in " + path;
    return false;
  }
  return true;
}

} // namespace assetgen

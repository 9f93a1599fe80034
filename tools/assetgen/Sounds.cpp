// Sound recipes. Sections:
//   [tools]    oscillators, filters, envelopes, note names
//   [voices]   instrument notes (piano, pluck, brass, mallet, bell, ...)
//   [drums]    drums, claps, clicks, rhythm loops and the background music
//   [calls]    animal-like, bird-like, vehicle-like and toy sounds
//   [speech]   flite's female voice, pitched up and slowed a little
//   [level]    loudness by measurement (EBU R128) with a look-ahead limiter under the true peak
//   [mp3]      LAME
#include "tools/assetgen/Sounds.h"

#include "tools/assetgen/Measure.h"
#include "tools/assetgen/Random.h"

#include <flite/flite.h>
#include <lame/lame.h>

extern "C" cst_voice* register_cmu_us_slt(const char* voxdir);

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>

namespace assetgen {

namespace {

constexpr double kSr = kSampleRate;
constexpr double kTau = 2 * M_PI;

// ---------------------------------------------------------------------------------------------
// [tools]
// ---------------------------------------------------------------------------------------------

double noteFreq(const std::string& name) {
  static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
  if (name.empty() || name[0] < 'A' || name[0] > 'G') return 440;
  int semi = kSemis[name[0] - 'A'];
  size_t i = 1;
  if (i < name.size() && name[i] == '#') {
    ++semi;
    ++i;
  } else if (i < name.size() && name[i] == 'b') {
    --semi;
    ++i;
  }
  int octave = std::atoi(name.c_str() + i);
  int midi = (octave + 1) * 12 + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// Two-pole resonant band-pass (RBJ), for formants and noise bands.
struct BandPass {
  double b0 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  void set(double f, double q) {
    f = std::clamp(f, 20.0, kSr * 0.45);
    double w = kTau * f / kSr, alpha = std::sin(w) / (2 * q), a0 = 1 + alpha;
    b0 = alpha / a0;
    b2 = -alpha / a0;
    a1 = -2 * std::cos(w) / a0;
    a2 = (1 - alpha) / a0;
  }
  double step(double x) {
    double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }
};

struct OnePole { // low-pass
  double a = 0, y = 0;
  void set(double f) { a = 1 - std::exp(-kTau * f / kSr); }
  double step(double x) { return y += a * (x - y); }
};

// Linear interpolation through evenly spaced points, u in 0..1.
double contour(const std::vector<double>& pts, double u) {
  if (pts.empty()) return 0;
  if (pts.size() == 1) return pts[0];
  u = std::clamp(u, 0.0, 1.0) * (pts.size() - 1);
  size_t i = std::min(pts.size() - 2, static_cast<size_t>(u));
  double f = u - i;
  return pts[i] * (1 - f) + pts[i + 1] * f;
}

std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  for (const auto& p : splitList(text, ','))
    out.push_back(std::atof(p.c_str()));
  return out;
}

size_t samplesFor(double seconds) { return static_cast<size_t>(std::lround(seconds * kSr)); }

// Adds `src` into `dst` at `at`, wrapping around the end when `wrap` (seamless loops).
void mixInto(std::vector<float>& dst, const std::vector<float>& src, size_t at, double gain,
             bool wrap = false) {
  for (size_t i = 0; i < src.size(); ++i) {
    size_t k = at + i;
    if (k >= dst.size()) {
      if (!wrap) break;
      k %= dst.size();
    }
    dst[k] += static_cast<float>(src[i] * gain);
  }
}

double attackRelease(double t, double dur, double a, double r) {
  double e = 1;
  if (t < a) e = t / a;
  if (t > dur - r) e = std::min(e, std::max(0.0, (dur - t) / r));
  return e;
}

// ---------------------------------------------------------------------------------------------
// [voices]
// ---------------------------------------------------------------------------------------------

std::vector<float> piano(double f, double dur, Random& rnd) {
  std::vector<float> out(samplesFor(dur));
  for (size_t i = 0; i < out.size(); ++i) {
    double t = i / kSr, v = 0;
    for (int k = 1; k <= 8; ++k) {
      double fk = f * k * std::sqrt(1 + 0.0004 * k * k); // a little stiffness
      if (fk > kSr * 0.45) break;
      v += std::sin(kTau * fk * t) / std::pow(k, 1.3) * std::exp(-t * (1.2 + 0.9 * k));
    }
    double hammer = t < 0.01 ? rnd.signedUnit() * (1 - t / 0.01) * 0.15 : 0;
    out[i] = static_cast<float>((v + hammer) * std::min(1.0, t / 0.004) *
                                attackRelease(t, dur, 0.004, 0.05));
  }
  return out;
}

std::vector<float> pluck(double f, double dur, Random& rnd, double decay = 0.996) {
  // Karplus-Strong: a delay line of one period, filled with noise, averaged as it circulates.
  // The two-point average delays by half a sample, so the loop is tuned to a whole number of
  // samples plus a first-order all-pass for the fraction that is left: the note sounds at f.
  std::vector<float> out(samplesFor(dur));
  double period = kSr / f - 0.5; // what the line and the all-pass must delay
  size_t n = std::max<size_t>(2, static_cast<size_t>(period - 0.1));
  double frac = period - double(n); // 0.1 .. 1.1: keeps the all-pass well away from its pole
  double ap = (1 - frac) / (1 + frac), apIn = 0, apOut = 0;
  std::vector<double> line(n);
  OnePole soften;
  soften.set(f * 6);
  for (auto& v : line)
    v = soften.step(rnd.signedUnit());
  // the noise that starts the string has no DC, or the note would start off centre and drift
  double mean = 0;
  for (double v : line)
    mean += v / double(n);
  for (auto& v : line)
    v -= mean;
  double previous = line[n - 1];
  size_t p = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double a = line[p];
    double avg = decay * 0.5 * (a + previous);
    previous = a;
    apOut = ap * (avg - apOut) + apIn; // y[k] = c x[k] + x[k-1] - c y[k-1]
    apIn = avg;
    line[p] = apOut;
    out[i] = static_cast<float>(a);
    p = (p + 1) % n;
  }
  // a gentle DC blocker (high-pass at about 20 Hz), then the start moved to the first rising zero
  // crossing so the note begins at zero, and the usual short attack and release
  double x1 = 0, y1 = 0, r = 1 - kTau * 20 / kSr;
  for (auto& v : out) {
    double y = v - x1 + r * y1;
    x1 = v;
    y1 = y;
    v = static_cast<float>(y);
  }
  size_t start = 0;
  size_t limit = std::min(out.size(), n * 2);
  for (size_t i = 1; i < limit; ++i)
    if (out[i - 1] <= 0 && out[i] > 0) {
      start = i;
      break;
    }
  out.erase(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(start));
  out.resize(samplesFor(dur), 0.0f);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] *= static_cast<float>(attackRelease(i / kSr, dur, 0.001, 0.05));
  return out;
}

std::vector<float> brass(double f, double dur) {
  std::vector<float> out(samplesFor(dur));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = i / kSr;
    double env = attackRelease(t, dur, 0.06, 0.1);
    double vib = 1 + 0.006 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.3);
    phase += kTau * f * vib / kSr;
    double v = 0;
    // brightness grows with loudness: the higher harmonics open up as the note swells
    for (int k = 1; k <= 10; ++k) {
      if (f * k > kSr * 0.45) break;
      v += std::sin(phase * k) / k * std::pow(env, 0.4 * k);
    }
    out[i] = static_cast<float>(v * env);
  }
  return out;
}

std::vector<float> mallet(double f, double dur, double partial2 = 3.93, double partial3 = 9.3,
                          double decay = 3.5) {
  std::vector<float> out(samplesFor(dur));
  for (size_t i = 0; i < out.size(); ++i) {
    double t = i / kSr;
    double v = std::sin(kTau * f * t) * std::exp(-t * decay) +
               0.35 * std::sin(kTau * f * partial2 * t) * std::exp(-t * decay * 4) +
               0.15 * std::sin(kTau * f * partial3 * t) * std::exp(-t * decay * 9);
    out[i] = static_cast<float>(v * std::min(1.0, t / 0.002) * attackRelease(t, dur, 0.002, 0.04));
  }
  return out;
}

std::vector<float> square(double f, double dur) {
  std::vector<float> out(samplesFor(dur));
  for (size_t i = 0; i < out.size(); ++i) {
    double t = i / kSr, v = 0;
    for (int k = 1; k <= 9; k += 2)
      v += std::sin(kTau * f * k * t) / k;
    out[i] = static_cast<float>(v * 0.6 * attackRelease(t, dur, 0.005, 0.03));
  }
  return out;
}

std::vector<float> note(const std::string& voice, double f, double dur, Random& rnd) {
  if (voice == "piano") return piano(f, dur, rnd);
  if (voice == "pluck") return pluck(f, dur, rnd);
  if (voice == "brass") return brass(f, dur);
  if (voice == "square") return square(f, dur);
  if (voice == "wood") return mallet(f, dur, 2.7, 5.1, 9);
  if (voice == "bell") return mallet(f, dur, 2.76, 5.4, 1.2);
  if (voice == "horn") {
    auto a = brass(f, dur), b = brass(f * 1.26, dur);
    for (size_t i = 0; i < a.size(); ++i)
      a[i] = 0.6f * (a[i] + b[i]);
    return a;
  }
  return mallet(f, dur);
}

// "C5:0.12,E5:0.25": notes one after another, each ringing a little past its step.
std::vector<float> melody(const Item& item, double len, Random& rnd) {
  std::vector<float> out(samplesFor(len));
  double t = 0;
  const std::string& voice = item.str("voice", "mallet");
  for (const auto& step : splitList(item.str("notes"), ',')) {
    size_t colon = step.find(':');
    std::string name = step.substr(0, colon);
    double d = colon == std::string::npos ? 0.25 : std::atof(step.c_str() + colon + 1);
    double ring = voice == "square" || voice == "brass" || voice == "horn" ? d * 0.9 : d + 0.6;
    mixInto(out, note(voice, noteFreq(name), std::min(ring, len - t), rnd), samplesFor(t), 0.7);
    t += d;
    if (t >= len) break;
  }
  return out;
}

std::vector<float> chord(const Item& item, double len, Random& rnd) {
  std::vector<float> out(samplesFor(len));
  auto names = splitList(item.str("notes"), ',');
  for (size_t i = 0; i < names.size(); ++i) {
    double at = i * 0.025; // a downward strum
    mixInto(out, pluck(noteFreq(names[i]), len - at, rnd, 0.997), samplesFor(at), 0.5);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// [drums]
// ---------------------------------------------------------------------------------------------

std::vector<float> drum(const std::string& type, double pitch, double len, Random& rnd) {
  std::vector<float> out(samplesFor(len));
  BandPass band;
  double phase = 0;
  if (type == "snare") band.set(3000, 0.7);
  if (type == "hihat") band.set(8000, 1.2);
  if (type == "crash") band.set(6000, 0.5);
  if (type == "bongo") band.set(pitch * 3, 2);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = i / kSr, v = 0;
    if (type == "kick") {
      double f = pitch + 110 * std::exp(-t * 30);
      phase += kTau * f / kSr;
      v = std::sin(phase) * std::exp(-t * 7) + (t < 0.004 ? rnd.signedUnit() * 0.3 : 0);
    } else if (type == "snare") {
      phase += kTau * pitch / kSr;
      v = 0.5 * std::sin(phase) * std::exp(-t * 25) +
          band.step(rnd.signedUnit()) * 2.5 * std::exp(-t * 14);
    } else if (type == "hihat") {
      v = band.step(rnd.signedUnit()) * 2 * std::exp(-t * 28);
    } else if (type == "crash") {
      v = band.step(rnd.signedUnit()) * 1.6 * std::exp(-t * 2.6) * std::min(1.0, t / 0.003);
    } else { // tom, floor, bongo: a pitched membrane that sags as it rings
      double f = pitch * (1 + 0.5 * std::exp(-t * 20));
      phase += kTau * f / kSr;
      double decay = type == "bongo" ? 14 : (type == "floor" ? 5 : 8);
      v = std::sin(phase) * std::exp(-t * decay) +
          0.3 * std::sin(phase * 1.6) * std::exp(-t * decay * 2);
      if (type == "bongo")
        v += band.step(rnd.signedUnit()) * 0.8 * std::exp(-t * 40);
      else
        v += rnd.signedUnit() * 0.2 * std::exp(-t * 60);
    }
    out[i] = static_cast<float>(v * attackRelease(t, len, 0.0005, 0.03));
  }
  return out;
}

std::vector<float> clap(Random& rnd) {
  std::vector<float> out(samplesFor(0.2));
  BandPass band;
  band.set(1400, 0.9);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = i / kSr;
    // three quick slaps then a short tail, as hands never meet exactly once
    double env = 0;
    for (int k = 0; k < 3; ++k) {
      double tk = t - k * 0.011;
      if (tk >= 0) env = std::max(env, std::exp(-tk * 180));
    }
    env = std::max(env, 0.6 * std::exp(-std::max(0.0, t - 0.022) * 30) * (t > 0.022 ? 1 : 0));
    out[i] = static_cast<float>(band.step(rnd.signedUnit()) * 3 * env);
  }
  return out;
}

std::vector<float> claps(double len, double rate, Random& rnd) {
  std::vector<float> out(samplesFor(len));
  auto one = clap(rnd);
  // several children clapping at slightly different moments, loudest in the middle
  for (int person = 0; person < 4; ++person) {
    for (double t = 0.02 + person * 0.017; t < len - 0.2;
         t += 1.0 / rate + rnd.signedUnit() * 0.02) {
      double swell = std::sin(M_PI * t / len) * 0.7 + 0.3;
      mixInto(out, one, samplesFor(t), 0.35 * swell);
    }
  }
  return out;
}

std::vector<float> click(double len, Random& rnd) {
  std::vector<float> out(samplesFor(len));
  for (size_t i = 0; i < out.size(); ++i) {
    double t = i / kSr;
    double v =
        std::sin(kTau * 1800 * t) * std::exp(-t * 60) + rnd.signedUnit() * std::exp(-t * 400) * 0.5;
    out[i] = static_cast<float>(v * attackRelease(t, len, 0.0005, 0.02));
  }
  return out;
}

// A bar-based groove: kick, snare, hats, a bass line and chord stabs. Five styles.
std::vector<float> rhythm(int style, double bpm, double len, Random& rnd, std::string& error) {
  double bars = len * bpm / 240; // four beats a bar
  if (bpm <= 0 || std::fabs(bars - std::round(bars)) * 240 / bpm > 0.002 || bars < 0.5) {
    char text[120];
    std::snprintf(text, sizeof text, "len=%g is %.3g bars at %g bpm, not a whole number", len, bars,
                  bpm);
    error = text;
    return {};
  }
  std::vector<float> out(samplesFor(len));
  double beat = 60.0 / bpm, step = beat / 2;
  const char* progressions[][4] = {{"C3", "A2", "F2", "G2"},
                                   {"D3", "G2", "A2", "D3"},
                                   {"E2", "A2", "B2", "E2"},
                                   {"F2", "C3", "G2", "A2"},
                                   {"G2", "E2", "C3", "D3"}};
  const auto& prog = progressions[(style - 1) % 5];
  auto kick = drum("kick", 50, 0.4, rnd), snare = drum("snare", 190, 0.3, rnd),
       hat = drum("hihat", 0, 0.12, rnd), clapS = clap(rnd);
  int steps = static_cast<int>(len / step);
  for (int s = 0; s < steps; ++s) {
    double t = s * step;
    int inBar = s % 8, bar = s / 8;
    bool kickHit =
        style == 2 ? (inBar % 2 == 0) : (inBar == 0 || inBar == 5 || (style == 4 && inBar == 3));
    if (kickHit) mixInto(out, kick, samplesFor(t), 0.9);
    if (inBar == 2 || inBar == 6) mixInto(out, style == 3 ? clapS : snare, samplesFor(t), 0.6);
    mixInto(out, hat, samplesFor(t + (style == 5 && s % 2 ? step * 0.2 : 0)), s % 2 ? 0.2 : 0.3);
    double root = noteFreq(prog[bar % 4]);
    if (inBar % 2 == 0) {
      auto bass = pluck(root * (inBar == 4 ? 1.5 : 1), step * 1.8, rnd, 0.995);
      mixInto(out, bass, samplesFor(t), 0.7);
    }
    if (inBar == 1 || inBar == 5) {
      for (double ratio : {2.0, 2.52, 3.0})
        mixInto(out, note(style % 2 ? "mallet" : "piano", root * ratio * 2, step * 2, rnd),
                samplesFor(t), 0.15);
    }
  }
  // the last hits ring into the end of the bar: fade out over the last half beat
  size_t fade = std::min(out.size(), samplesFor(beat / 2));
  for (size_t i = 0; i < fade; ++i) {
    double u = double(i) / double(fade); // 0 at the very end
    out[out.size() - 1 - i] *= static_cast<float>(u * u);
  }
  return out;
}

// The calm background loop: soft pads and a music-box arpeggio, rendered around the loop point so
// that the end runs into the start without a click.
std::vector<float> music(double len, double bpm, Random& rnd) {
  std::vector<float> out(samplesFor(len));
  double beat = 60.0 / bpm;
  int beats = static_cast<int>(std::lround(len / beat));
  const char* chords[][3] = {
      {"C4", "E4", "G4"}, {"A3", "C4", "E4"}, {"F3", "A3", "C4"}, {"G3", "B3", "D4"}};
  for (int b = 0; b < beats; b += 4) {
    const auto& ch = chords[(b / 4) % 4];
    // pad: slow swell over the bar
    for (const char* n : ch) {
      double f = noteFreq(n), dur = beat * 4.5;
      std::vector<float> pad(samplesFor(dur));
      for (size_t i = 0; i < pad.size(); ++i) {
        double t = i / kSr, env = std::sin(M_PI * std::min(1.0, t / dur));
        pad[i] = static_cast<float>((std::sin(kTau * f * t) + 0.3 * std::sin(kTau * 2 * f * t)) *
                                    env * env);
      }
      mixInto(out, pad, samplesFor(b * beat), 0.12, true);
    }
    // arpeggio an octave up
    for (int k = 0; k < 8; ++k) {
      const char* n = ch[(k * 2 + (k / 4)) % 3];
      double f = noteFreq(n) * 2 * (k == 7 ? 2 : 1);
      mixInto(out, mallet(f, beat * 1.5, 3.0, 8.0, 3), samplesFor((b + k * 0.5) * beat), 0.18,
              true);
    }
  }
  (void)rnd;
  return out;
}

// ---------------------------------------------------------------------------------------------
// [calls]
// ---------------------------------------------------------------------------------------------

struct Formants {
  double f1, f2, f3;
};

Formants vowel(const std::string& v) {
  if (v == "a") return {800, 1200, 2500};
  if (v == "e") return {450, 2000, 2600};
  if (v == "i") return {300, 2600, 3200};
  if (v == "o") return {480, 850, 2400};
  return {330, 700, 2300}; // u
}

// A voiced call: a buzzy source at a pitch contour through moving vowel formants, in bursts.
std::vector<float> voiceCall(const Item& item, double len, Random& rnd) {
  std::vector<float> out(samplesFor(len));
  auto f0 = numbers(item.str("f0", "300"));
  auto vowelNames = splitList(item.str("vowels", "a"), ',');
  std::vector<Formants> vs;
  vs.reserve(vowelNames.size());
  for (const auto& v : vowelNames)
    vs.push_back(vowel(v));
  int bursts = std::max(1, static_cast<int>(item.number("bursts", 1)));
  double vibrato = item.number("vibrato", 0), noiseAmt = item.number("noise", 0),
         growl = item.number("growl", 0), buzz = item.number("buzz", 0);
  double slot = len / bursts, on = bursts == 1 ? len - 0.02 : slot * 0.7;
  BandPass b1, b2, b3;
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = i / kSr;
    int k = std::min(bursts - 1, static_cast<int>(t / slot));
    double tb = t - k * slot;
    if (tb > on) continue;
    double u = tb / on;
    double f = contour(f0, u) * (1 + (vibrato > 0 ? 0.04 * std::sin(kTau * vibrato * t) : 0));
    if (growl > 0)
      f *= 1 + growl * 0.08 * std::sin(kTau * 31 * t) + growl * 0.05 * rnd.signedUnit();
    phase += f / kSr;
    phase -= std::floor(phase);
    double saw = 2 * phase - 1;
    double pulse = phase < 0.2 ? 1.0 : -0.25;
    double src = saw * (1 - buzz) + pulse * buzz + noiseAmt * rnd.signedUnit();
    double pos = u * (vs.size() - 1);
    size_t vi = std::min(vs.size() - 1, static_cast<size_t>(pos));
    const Formants& fa = vs[vi];
    const Formants& fb = vs[std::min(vs.size() - 1, vi + 1)];
    double m = pos - vi;
    if (i % 32 == 0) {
      b1.set(fa.f1 + (fb.f1 - fa.f1) * m, 6);
      b2.set(fa.f2 + (fb.f2 - fa.f2) * m, 8);
      b3.set(fa.f3 + (fb.f3 - fa.f3) * m, 10);
    }
    double v = b1.step(src) + 0.6 * b2.step(src) + 0.25 * b3.step(src);
    if (growl > 0) v = std::tanh(v * (1 + 3 * growl)) / (1 + growl);
    out[i] = static_cast<float>(v * attackRelease(tb, on, 0.02, 0.08));
  }
  return out;
}

std::vector<float> sweep(double f0, double f1, double dur, bool sine = true) {
  std::vector<float> out(samplesFor(dur));
  double phase = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = i / kSr, u = t / dur;
    phase += kTau * (f0 + (f1 - f0) * u) / kSr;
    double v = sine ? std::sin(phase) : (std::fmod(phase / kTau, 1.0) * 2 - 1);
    out[i] = static_cast<float>(v * attackRelease(t, dur, 0.005, 0.02));
  }
  return out;
}

std::vector<float> chirp(const std::string& style, double len, Random& rnd) {
  std::vector<float> out(samplesFor(len));
  if (style == "tweet") {
    for (double t = 0.05; t < len - 0.2; t += 0.45)
      for (int k = 0; k < 3; ++k)
        mixInto(out, sweep(2600, 4200, 0.07), samplesFor(t + k * 0.1), 0.6);
  } else if (style == "trill") {
    for (size_t i = 0; i < out.size(); ++i) {
      double t = i / kSr;
      double f = 3200 + 600 * std::sin(kTau * 22 * t);
      out[i] = static_cast<float>(std::sin(kTau * f * t) * attackRelease(t, len, 0.05, 0.3) *
                                  (0.6 + 0.4 * std::sin(kTau * 2 * t)));
    }
  } else if (style == "coo") {
    for (int k = 0; k < 3; ++k)
      mixInto(out, sweep(420, 360, 0.5), samplesFor(0.1 + k * 0.75), 0.8);
  } else if (style == "quack") {
    Item q;
    q.params = {
        {"f0", "260,220"}, {"vowels", "a,a"}, {"bursts", "3"}, {"buzz", "0.9"}, {"noise", "0.2"}};
    return voiceCall(q, len, rnd);
  } else if (style == "caw") {
    Item q;
    q.params = {
        {"f0", "480,400"}, {"vowels", "a,a"}, {"bursts", "3"}, {"growl", "0.7"}, {"noise", "0.5"}};
    return voiceCall(q, len, rnd);
  } else if (style == "cuckoo") {
    for (int k = 0; k < 2; ++k) {
      mixInto(out, sweep(660, 650, 0.3), samplesFor(0.1 + k * 1.1), 0.7);
      mixInto(out, sweep(525, 520, 0.45), samplesFor(0.45 + k * 1.1), 0.7);
    }
  } else if (style == "hoot") {
    for (int k = 0; k < 3; ++k)
      mixInto(out, sweep(380, 340, k == 2 ? 0.7 : 0.35), samplesFor(0.1 + k * 0.6), 0.8);
  } else { // squawk
    Item q;
    q.params = {{"f0", "900,1100,700"},
                {"vowels", "e,a"},
                {"bursts", "2"},
                {"noise", "0.4"},
                {"buzz", "0.5"}};
    return voiceCall(q, len, rnd);
  }
  return out;
}

std::vector<float> noiseBand(const Item& item, double len, Random& rnd) {
  std::vector<float> out(samplesFor(len));
  double lo = item.number("lo", 200), hi = item.number("hi", 2000), am = item.number("am", 0);
  int bursts = static_cast<int>(item.number("bursts", 0));
  bool sweepUp = item.number("sweep", 0) > 0;
  OnePole a, b;
  for (size_t i = 0; i < out.size(); ++i) {
    double t = i / kSr, u = t / len;
    double s = sweepUp ? 0.4 + 1.2 * u : 1;
    if (i % 64 == 0) {
      a.set(hi * s);
      b.set(lo * s);
    }
    double n = rnd.signedUnit();
    double v = a.step(n) - b.step(n);
    double env = attackRelease(t, len, sweepUp ? len * 0.4 : 0.05, sweepUp ? len * 0.4 : 0.1);
    if (am > 0) env *= 0.3 + 0.7 * std::pow(0.5 + 0.5 * std::sin(kTau * am * t), 2);
    if (bursts > 0) {
      double slot = len / bursts, tb = std::fmod(t, slot);
      env *= std::exp(-tb * 25);
    }
    out[i] = static_cast<float>(v * env * 3);
  }
  return out;
}

std::vector<float> engine(const Item& item, double len, Random& rnd) {
  std::vector<float> out(samplesFor(len));
  auto f = numbers(item.str("f", "100"));
  bool sine = item.str("wave", "saw") == "sine";
  double am = item.number("am", 0), phase = 0;
  OnePole smooth;
  smooth.set(3000);
  for (size_t i = 0; i < out.size(); ++i) {
    double t = i / kSr;
    phase += contour(f, t / len) / kSr;
    phase -= std::floor(phase);
    double v = sine ? std::sin(kTau * phase) : smooth.step(2 * phase - 1);
    if (am > 0) v *= 0.55 + 0.45 * std::sin(kTau * am * t);
    v += 0.05 * rnd.signedUnit();
    out[i] = static_cast<float>(v * attackRelease(t, len, 0.03, 0.1));
  }
  return out;
}

std::vector<float> boing(double len) {
  std::vector<float> out(samplesFor(len));
  double t0 = 0.02, gap = 0.5, level = 1;
  while (t0 < len - 0.1 && level > 0.1) {
    double dur = std::min(gap, len - t0);
    std::vector<float> b(samplesFor(dur));
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
      double t = i / kSr;
      double f = 180 + 500 * std::exp(-t * 12) + 30 * std::sin(kTau * 14 * t) * std::exp(-t * 5);
      phase += kTau * f / kSr;
      b[i] = static_cast<float>(std::sin(phase) * std::exp(-t * 6) *
                                attackRelease(t, dur, 0.002, 0.03));
    }
    mixInto(out, b, samplesFor(t0), level);
    t0 += gap;
    gap *= 0.7;
    level *= 0.75;
  }
  return out;
}

std::vector<float> train(double len, Random& rnd) {
  std::vector<float> out(samplesFor(len));
  // choo-choo puffs, faster as it pulls away, then the whistle
  Item puff;
  puff.params = {{"lo", "300"}, {"hi", "4000"}};
  OnePole a, b;
  a.set(4000);
  b.set(300);
  double t = 0.05, gap = 0.35;
  while (t < len - 1.2) {
    std::vector<float> p(samplesFor(0.18));
    for (size_t i = 0; i < p.size(); ++i) {
      double n = rnd.signedUnit();
      p[i] = static_cast<float>((a.step(n) - b.step(n)) * 3 * std::exp(-(i / kSr) * 18));
    }
    mixInto(out, p, samplesFor(t), 0.8);
    t += gap;
    gap = std::max(0.16, gap * 0.9);
  }
  std::vector<float> whistle(samplesFor(1.0));
  for (size_t i = 0; i < whistle.size(); ++i) {
    double tt = i / kSr;
    whistle[i] = static_cast<float>((std::sin(kTau * 700 * tt) + 0.7 * std::sin(kTau * 880 * tt)) *
                                    attackRelease(tt, 1.0, 0.05, 0.2) * 0.5);
  }
  mixInto(out, whistle, samplesFor(len - 1.1), 0.8);
  return out;
}

// ---------------------------------------------------------------------------------------------
// [speech]
// ---------------------------------------------------------------------------------------------

std::mutex gSpeechLock;
cst_voice* gVoice = nullptr;

// Lanczos (a = 3) interpolation of `in` at a fractional position: a clean upsampler for speech.
double lanczos(const std::vector<double>& in, double pos) {
  long base = static_cast<long>(std::floor(pos));
  double sum = 0;
  for (long k = base - 2; k <= base + 3; ++k) {
    if (k < 0 || k >= static_cast<long>(in.size())) continue;
    double x = pos - double(k);
    double w = std::fabs(x) < 1e-9
                   ? 1
                   : 3 * std::sin(M_PI * x) * std::sin(M_PI * x / 3) / (M_PI * M_PI * x * x);
    sum += in[static_cast<size_t>(k)] * w;
  }
  return sum;
}

// 44.1 kHz samples of the text spoken by flite's female voice (slt) with its pitch moved to a
// mean of `f0` Hz and its durations stretched by `stretch`; empty when flite cannot speak.
std::vector<float> speak(const std::string& text, double f0, double stretch, std::string& error) {
  std::lock_guard<std::mutex> lock(gSpeechLock);
  if (!gVoice) {
    flite_init();
    gVoice = register_cmu_us_slt(nullptr);
    if (!gVoice) {
      error = "flite has no slt voice";
      return {};
    }
  }
  feat_set_float(gVoice->features, "int_f0_target_mean", static_cast<float>(f0));
  // a little more melody than the reading voice, as one speaks to a small child
  feat_set_float(gVoice->features, "int_f0_target_stddev", static_cast<float>(f0 * 0.14));
  feat_set_float(gVoice->features, "duration_stretch", static_cast<float>(stretch));
  cst_wave* wave = flite_text_to_wave(text.c_str(), gVoice);
  if (!wave || wave->num_samples <= 0 || wave->sample_rate <= 0) {
    if (wave) delete_wave(wave);
    error = "flite produced no audio for \"" + text + "\"";
    return {};
  }
  std::vector<double> raw(static_cast<size_t>(wave->num_samples));
  for (size_t i = 0; i < raw.size(); ++i)
    raw[i] = wave->samples[i * static_cast<size_t>(std::max(1, wave->num_channels))] / 32768.0;
  double rate = wave->sample_rate;
  delete_wave(wave);
  // trim the silence around the words (keeping 10 ms of lead-in), then resample to 44.1 kHz
  size_t a = 0, b = raw.size();
  while (a < b && std::fabs(raw[a]) < 0.006)
    ++a;
  while (b > a && std::fabs(raw[b - 1]) < 0.006)
    --b;
  if (b <= a) {
    error = "flite produced silence for \"" + text + "\"";
    return {};
  }
  a -= std::min(a, static_cast<size_t>(0.01 * rate));
  double ratio = rate / kSr;
  size_t lead = samplesFor(0.02), n = static_cast<size_t>((b - a) / ratio);
  std::vector<float> out(lead + n);
  for (size_t i = 0; i < n; ++i)
    out[lead + i] = static_cast<float>(lanczos(raw, double(a) + double(i) * ratio));
  // short fades so the cut edges never click
  size_t edge = std::min(n / 2, samplesFor(0.005));
  for (size_t i = 0; i < edge; ++i) {
    float g = static_cast<float>(double(i) / double(edge));
    out[lead + i] *= g;
    out[lead + n - 1 - i] *= g;
  }
  return out;
}

std::vector<float> speech(const Item& item, double len, std::string& error) {
  double f0 = item.number("f0", 220);
  double stretch = item.number("stretch", 1.12);
  // the spoken form when it differs from the word on the file ("brrr!" is said, not spelled)
  const std::string& text = item.has("say") ? item.str("say") : item.str("text");
  std::vector<float> words;
  // Speak faster until the words fit the length the game gives them.
  for (int tries = 0; tries < 4; ++tries) {
    words = speak(text, f0, stretch, error);
    if (words.empty()) return {};
    double took = words.size() / kSr;
    if (took <= len * 0.92) break;
    stretch *= len * 0.85 / took;
  }
  return words;
}

// Every sound recipe by its kind in sounds.txt: the samples of an item `len` seconds long (or
// empty with `error` set).
using SoundRecipe = std::vector<float> (*)(const Item& item, double len, Random& rnd,
                                           std::string& error);

double noteOf(const Item& item) { return noteFreq(item.str("note")); }

const std::map<std::string, SoundRecipe>& soundRecipes() {
  static const std::map<std::string, SoundRecipe> table = {
      {"piano", [](const Item& it, double len, Random& rnd,
                   std::string&) { return piano(noteOf(it), len, rnd); }},
      {"pluck", [](const Item& it, double len, Random& rnd,
                   std::string&) { return pluck(noteOf(it), len, rnd); }},
      {"brass",
       [](const Item& it, double len, Random&, std::string&) { return brass(noteOf(it), len); }},
      {"mallet",
       [](const Item& it, double len, Random&, std::string&) { return mallet(noteOf(it), len); }},
      {"chord",
       [](const Item& it, double len, Random& rnd, std::string&) { return chord(it, len, rnd); }},
      {"melody",
       [](const Item& it, double len, Random& rnd, std::string&) { return melody(it, len, rnd); }},
      {"drum",
       [](const Item& it, double len, Random& rnd, std::string&) {
         return drum(it.str("type"), it.number("pitch", 100), len, rnd);
       }},
      {"rhythm",
       [](const Item& it, double len, Random& rnd, std::string& error) {
         return rhythm(static_cast<int>(it.number("style", 1)), it.number("bpm", 110), len, rnd,
                       error);
       }},
      {"music", [](const Item& it, double len, Random& rnd,
                   std::string&) { return music(len, it.number("bpm", 90), rnd); }},
      {"click", [](const Item&, double len, Random& rnd, std::string&) { return click(len, rnd); }},
      {"claps", [](const Item& it, double len, Random& rnd,
                   std::string&) { return claps(len, it.number("rate", 5), rnd); }},
      {"voice", [](const Item& it, double len, Random& rnd,
                   std::string&) { return voiceCall(it, len, rnd); }},
      {"chirp", [](const Item& it, double len, Random& rnd,
                   std::string&) { return chirp(it.str("style"), len, rnd); }},
      {"noise", [](const Item& it, double len, Random& rnd,
                   std::string&) { return noiseBand(it, len, rnd); }},
      {"engine",
       [](const Item& it, double len, Random& rnd, std::string&) { return engine(it, len, rnd); }},
      {"boing", [](const Item&, double len, Random&, std::string&) { return boing(len); }},
      {"train", [](const Item&, double len, Random& rnd, std::string&) { return train(len, rnd); }},
      {"speech", [](const Item& it, double len, Random&,
                    std::string& error) { return speech(it, len, error); }},
  };
  return table;
}

} // namespace

std::vector<float> synthesise(const Item& item, std::string& error) {
  double len = item.number("len", 1.0);
  if (len <= 0) {
    error = "len must be positive";
    return {};
  }
  Random rnd(Random::seedOf(item.file));
  auto recipe = soundRecipes().find(item.kind);
  if (recipe == soundRecipes().end()) {
    error = "unknown sound recipe " + item.kind;
    return {};
  }
  std::vector<float> s = recipe->second(item, len, rnd, error);
  if (s.empty()) {
    if (error.empty()) error = "the recipe made no sound";
    return {};
  }
  bool loop = item.kind == "music"; // rendered round its loop point: never cut with a fade
  // exactly len seconds: pad with silence, or cut with a short fade
  size_t n = samplesFor(len);
  bool cut = s.size() > n;
  s.resize(n, 0.0f);
  if (cut && !loop) {
    size_t fade = std::min(n, samplesFor(0.03));
    for (size_t i = 0; i < fade; ++i)
      s[n - 1 - i] *= static_cast<float>(i / double(fade));
  }
  float peak = 0;
  for (float v : s)
    peak = std::max(peak, std::abs(v));
  if (peak > 0) {
    float g = 0.8f / peak;
    for (float& v : s)
      v *= g;
  }
  return s;
}

// ---------------------------------------------------------------------------------------------
// [level]
// ---------------------------------------------------------------------------------------------

namespace {

// Offline look-ahead peak limiter: every sample ends at most `ceiling` (linear); the gain falls in
// a straight ramp over `ahead` samples before a peak and recovers with a 50 ms release. A loop is
// limited as if it were playing round and round, so its seam stays seamless.
void limitPeaks(std::vector<float>& s, double ceiling, bool loop) {
  const size_t ahead = samplesFor(0.002), n = s.size();
  if (n == 0) return;
  // a loop is limited as three turns, of which the middle one is kept
  size_t total = loop ? 3 * n : n, offset = loop ? n : 0;
  std::vector<double> need(total + ahead, 1.0);
  for (size_t i = 0; i < total; ++i) {
    double a = std::fabs(s[i % n]);
    if (a > ceiling) need[i] = ceiling / a;
  }
  // the minimum over each sample and the look-ahead after it (a monotonic queue)
  std::vector<double> windowMin(total);
  std::vector<size_t> q(total + ahead);
  size_t head = 0, tail = 0;
  for (size_t j = 0; j < total + ahead; ++j) {
    while (tail > head && need[q[tail - 1]] >= need[j])
      --tail;
    q[tail++] = j;
    if (j >= ahead) {
      size_t i = j - ahead;
      while (q[head] < i)
        ++head;
      windowMin[i] = need[q[head]];
    }
  }
  // the mean of the minima of the windows that cover a sample falls in a ramp towards it and is
  // never above what it needs; then a release back up
  double sum = 0, g = 1, release = 1 - std::exp(-1 / (0.05 * kSr));
  std::vector<double> gain(total);
  for (size_t i = 0; i < total; ++i) {
    sum += windowMin[i];
    if (i > ahead) sum -= windowMin[i - ahead - 1];
    double attack = sum / double(std::min(i, ahead) + 1);
    g = std::min(attack, g + (1 - g) * release);
    gain[i] = g;
  }
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<float>(s[i] * gain[i + offset]);
}

// A first-order high-pass at 20 Hz: takes off any DC a recipe leaves (asymmetric growls, speech).
// A loop is filtered twice round and the second turn kept, so its seam stays continuous.
void removeDc(std::vector<float>& s, bool loop) {
  double x1 = 0, y1 = 0, r = 1 - kTau * 20 / kSr;
  for (int turn = loop ? 0 : 1; turn < 2; ++turn)
    for (float& v : s) {
      double y = v - x1 + r * y1;
      x1 = v;
      y1 = y;
      if (turn == 1) v = static_cast<float>(y);
    }
}

std::string dbText(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.2f", v);
  return b;
}

} // namespace

bool levelTargets(const Item& item, const Manifest& manifest, double& lufs, double& ceiling,
                  std::string& error) {
  const std::string& group = item.str("loudness");
  auto table = manifest.tables.find("loudness");
  auto peak = manifest.tables.find("truepeak");
  if (group.empty()) {
    error = "no loudness group (loudness=...)";
    return false;
  }
  if (table == manifest.tables.end() || !table->second.count(group)) {
    error = "loudness group " + group + " has no target in @table loudness";
    return false;
  }
  if (peak == manifest.tables.end() || !peak->second.count("ceiling")) {
    error = "no @table truepeak ceiling=...";
    return false;
  }
  lufs = std::atof(table->second.at(group).c_str());
  ceiling = std::atof(peak->second.at("ceiling").c_str());
  return true;
}

bool makeSound(const Item& item, const Manifest& manifest, const std::string& path,
               std::string& error) {
  double target = 0, ceiling = 0;
  if (!levelTargets(item, manifest, target, ceiling, error)) return false;
  std::vector<float> raw = synthesise(item, error);
  return !raw.empty() && levelAndWrite(item, manifest, raw, path, error);
}

bool levelAndWrite(const Item& item, const Manifest& manifest, const std::vector<float>& raw,
                   const std::string& path, std::string& error) {
  double target = 0, ceiling = 0;
  if (!levelTargets(item, manifest, target, ceiling, error)) return false;
  bool loop = item.kind == "music";
  bool onLoudest = levelledOnLoudest(item, manifest);
  auto level = [&](const std::vector<float>& s, int rate, const Loudness& l) {
    return onLoudest ? measureLoudestWindows(s, rate).momentary : l.lufs;
  };
  // Measure, set the gain, limit what would rise above the ceiling, encode, and measure what the
  // decoder gives back; correct the gain and the limiter's ceiling from that and try again.
  Loudness before = measureLoudness(raw, kSampleRate);
  if (before.lufs < -70) {
    error = "silent";
    return false;
  }
  // the encoder's low-pass takes about 0.45 LU off at 64 kbit/s, so aim that much higher at first
  double gainDb = target - level(raw, kSampleRate, before) + 0.45, limitDb = ceiling - 0.6;
  Loudness got;
  double gotLevel = 0;
  std::vector<float> centred = raw;
  removeDc(centred, loop);
  for (int pass = 0; pass < 5; ++pass) {
    std::vector<float> s = centred;
    float g = static_cast<float>(std::pow(10.0, gainDb / 20));
    for (float& v : s)
      v *= g;
    limitPeaks(s, std::pow(10.0, limitDb / 20), loop);
    if (!writeMp3(s, path, error)) return false;
    std::vector<float> decoded;
    int rate = 0;
    if (!decodeMp3File(path, decoded, rate, error)) return false;
    got = measureLoudness(decoded, rate);
    gotLevel = level(decoded, rate, got);
    if (std::getenv("ASSETGEN_DEBUG"))
      std::fprintf(stderr, "%s pass %d gain %.2f limit %.2f -> %.2f LUFS %.2f dBTP\n",
                   item.file.c_str(), pass, gainDb, limitDb, gotLevel, got.truePeak);
    bool loudOk = std::fabs(gotLevel - target) <= 0.3;
    bool peakOk = got.truePeak <= ceiling - 0.1;
    if (loudOk && peakOk) return true;
    // the decoder's peaks differ from the samples' (the encoder filters): move the limiter's
    // ceiling by the difference, up when there is room, down when a peak got through
    gainDb += target - gotLevel;
    limitDb = std::min(limitDb + (ceiling - 0.25) - got.truePeak, ceiling + 1.0);
  }
  error = "cannot reach " + dbText(target) + " LUFS under " + dbText(ceiling) + " dBTP (got " +
          dbText(gotLevel) + " LUFS, " + dbText(got.truePeak) + " dBTP)";
  return false;
}

// ---------------------------------------------------------------------------------------------
// [mp3]
// ---------------------------------------------------------------------------------------------

bool writeMp3(const std::vector<float>& samples, const std::string& path, std::string& error) {
  lame_t gf = lame_init();
  if (!gf) {
    error = "LAME did not start";
    return false;
  }
  lame_set_num_channels(gf, 1);
  lame_set_in_samplerate(gf, kSampleRate);
  lame_set_out_samplerate(gf, kSampleRate);
  lame_set_mode(gf, MONO);
  lame_set_brate(gf, 64);
  lame_set_quality(gf, 5);
  lame_set_bWriteVbrTag(gf, 1); // the LAME tag: encoder delay and padding for exact length
  lame_set_write_id3tag_automatic(gf, 0);
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    error = "LAME rejected its settings";
    return false;
  }
  std::vector<unsigned char> mp3;
  std::vector<unsigned char> buf(static_cast<size_t>(1.25 * 8192 + 7200));
  const size_t chunk = 8192;
  for (size_t at = 0; at < samples.size(); at += chunk) {
    int n = static_cast<int>(std::min(chunk, samples.size() - at));
    int got = lame_encode_buffer_ieee_float(gf, samples.data() + at, samples.data() + at, n,
                                            buf.data(), static_cast<int>(buf.size()));
    if (got < 0) {
      lame_close(gf);
      error = "LAME failed to encode";
      return false;
    }
    mp3.insert(mp3.end(), buf.begin(), buf.begin() + got);
  }
  int got = lame_encode_flush(gf, buf.data(), static_cast<int>(buf.size()));
  if (got > 0) mp3.insert(mp3.end(), buf.begin(), buf.begin() + got);
  // The first frame was reserved for the tag; fill it in now that the totals are known.
  unsigned char tag[4096];
  size_t tagSize = lame_get_lametag_frame(gf, tag, sizeof tag);
  if (tagSize > 0 && tagSize <= mp3.size()) std::copy(tag, tag + tagSize, mp3.begin());
  lame_close(gf);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  bool ok = std::fwrite(mp3.data(), 1, mp3.size(), f) == mp3.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) error = "cannot write " + path;
  return ok;
}

} // namespace assetgen

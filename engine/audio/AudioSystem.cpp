/*
 * Turns the game's audio calls into work for a mixer that a sink pulls, either a device or a
 * headless one. Effects come from the cache, from a pending preload or from a decode on the spot,
 * and become voices in the mixer; music is decoded in chunks and pushed ahead of playback.
 * advance() must run each frame, since it refills music, frees ended voices and moves preloaded
 * sounds into the cache. File failures are reported once and then play as silence.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/DeviceSink.h"
#include "engine/audio/HeadlessSink.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace eng::audio {
namespace {

constexpr size_t kMusicChunkFrames = 2048;

float clampVolume(float v) {
  // A NaN fails every comparison, so the negated test sends it to 0 where v < 0 would let it
  // through.
  if (!(v >= 0.0f)) return 0.0f; // NaN too
  return v > 1.0f ? 1.0f : v;
}

// A float as the shortest decimal that reads back as the same float, so the trace says 0.2
// for 0.2f rather than 0.20000000298023224.
double traceValue(float v) {
  // Nine significant digits are enough to tell any two floats apart, so a finite value returns
  // from the loop. For 0.2f one digit is enough: "0.2" reads back as the same float.
  for (int digits = 1; digits <= 9; ++digits) {
    std::string text = eng::format("%.*g", digits, double(v));
    double back = std::strtod(text.c_str(), nullptr);
    if (float(back) == v) return back;
  }
  return double(v);
}

void traceOp(const char* event, const char* op) { trace::Event(event).str("op", op).emit(); }

} // namespace

AudioSystem& AudioSystem::instance() {
  // Never destroyed: SDL's audio thread may still pull the mixer while static objects go away
  // at exit when shutdown() was not called.
  static AudioSystem* system = new AudioSystem();
  return *system;
}

// The chunk buffer is sized in samples, frames times channels, and is allocated once for
// refillMusic() to reuse.
AudioSystem::AudioSystem(const AudioConfig& config)
    : config_(config), mixer_(config.musicAheadFrames), cache_(config.effectCacheBytes),
      musicChunk_(kMusicChunkFrames * kChannels) {}

AudioSystem::~AudioSystem() { shutdown(); }

bool AudioSystem::init(Output output) {
  // The old sink goes before a new one is made, so two sinks never pull the same mixer.
  sink_.reset();
  if (output == Output::Device) {
    auto device = std::make_unique<DeviceSink>(mixer_);
    std::string error;
    if (device->open(error)) {
      sink_ = std::move(device);
      return true;
    }
    // The device that failed to open is destroyed before the headless sink takes over the mixer.
    device.reset();
    ENG_LOGW("audio", "no audio device (%s): running without sound output", error.c_str());
    sink_ = std::make_unique<HeadlessSink>(mixer_);
    return false;
  }
  sink_ = std::make_unique<HeadlessSink>(mixer_);
  return true;
}

void AudioSystem::shutdown() {
  sink_.reset(); // the device is closed before its mixer state goes
  mixer_.clear(finished_);
  finished_.clear();
  music_.reset();
  musicFile_.clear();
  for (auto& [file, pending] : decoding_)
    pending.cancel();
  decoding_.clear();
  cache_.clear();
  // A file that is still broken is reported again after a shutdown. nextId_ is not reset, so ids
  // from before it are not handed out again.
  reported_.clear();
  effectsVolume_ = musicVolume_ = 1.0f;
}

void AudioSystem::advance(double seconds) {
  if (sink_)
    sink_->advance(seconds, [this] { refillMusic(); });
  else
    refillMusic();
  freeFinished();
  collectDecodes(!sink_ || !sink_->isDevice());
}

bool AudioSystem::startWav(const std::string& path) {
  if (!sink_ || sink_->isDevice()) {
    ENG_LOGE("audio", "%s: a WAV file can only be written with headless output", path.c_str());
    return false;
  }
  if (!sink_->startWav(path)) {
    ENG_LOGE("audio", "%s: cannot create the WAV file", path.c_str());
    return false;
  }
  return true;
}

bool AudioSystem::finishWav() { return !sink_ || sink_->finishWav(); }

// --- files and errors ---------------------------------------------------------------------------

void AudioSystem::reportOnce(const std::string& file, const std::string& what) {
  // insert() says whether the name was new, so the set itself is the guard: only the first failure
  // of a file gets through.
  if (reported_.insert(file).second) eng::assetError(file, what);
}

Bytes AudioSystem::load(const std::string& file) {
  auto bytes = eng::files::readAll(file);
  if (!bytes) {
    reportOnce(file, eng::files::exists(file) ? "cannot read the file" : "file not found");
    return nullptr;
  }
  return std::make_shared<const std::vector<uint8_t>>(std::move(*bytes));
}

// Never returns null: cacheDecoded() puts an empty sound in place of a failed one, and
// playEffect() relies on that when it asks for the frame count.
std::shared_ptr<const Pcm> AudioSystem::effect(const std::string& file) {
  if (auto cached = cache_.find(file)) return cached;
  for (auto it = decoding_.begin(); it != decoding_.end(); ++it) {
    if (it->first != file) continue;
    DecodedEffect decoded = it->second.take(); // waits for the worker, or decodes here
    // The result has been moved out of the entry by now, and the loop is left at once because
    // erasing invalidates the iterator.
    decoding_.erase(it);
    return cacheDecoded(file, std::move(decoded));
  }
  DecodedEffect decoded;
  // When load() fails it has already reported why, so the error stays empty and cacheDecoded()
  // adds no second report.
  if (Bytes bytes = load(file)) decoded.pcm = Pcm::decode(std::move(bytes), decoded.error);
  return cacheDecoded(file, std::move(decoded));
}

std::shared_ptr<const Pcm> AudioSystem::cacheDecoded(const std::string& file,
                                                     DecodedEffect decoded) {
  if (!decoded.error.empty()) reportOnce(file, decoded.error);
  // Failures are cached too (silent, undecodable), so a broken file is not read again on every
  // play.
  if (!decoded.pcm) decoded.pcm = std::make_shared<const Pcm>();
  cache_.insert(file, decoded.pcm);
  // The caller gets its own share of the sound, which stays valid even if the cache drops the
  // entry later.
  return decoded.pcm;
}

void AudioSystem::preloadEffect(const std::string& file) {
  // Keeps at most one pending decode per file, which lets effect() stop at the first match.
  if (cache_.find(file) || isDecoding(file)) return;
  Bytes bytes = load(file);
  if (!bytes) {
    // Caches silence for the unreadable file, so later plays find an entry and do not try the disk
    // again.
    cacheDecoded(file, {});
    return;
  }
  decoding_.emplace_back(file, PendingEffect(std::move(bytes)));
}

bool AudioSystem::isDecoding(const std::string& file) const {
  return std::any_of(decoding_.begin(), decoding_.end(),
                     [&](const auto& entry) { return entry.first == file; });
}

void AudioSystem::collectDecodes(bool wait) {
  // Without a worker each frame decodes one sound, so no frame decodes them all.
  if (!PendingEffect::decodesAhead() && !decoding_.empty()) {
    // The oldest request goes first: three preloads made together take three frames, unless a play
    // needs one of them sooner.
    auto first = std::move(decoding_.front());
    decoding_.erase(decoding_.begin());
    cacheDecoded(first.first, first.second.take());
    return;
  }
  // Without wait, a decode that is not ready stays in the list for a later frame. The predicate
  // must not change decoding_ while it is being walked; cacheDecoded() touches only the cache and
  // the set of reported files.
  std::erase_if(decoding_, [&](auto& entry) {
    if (!wait && !entry.second.ready()) return false;
    cacheDecoded(entry.first, entry.second.take());
    return true;
  });
}

void AudioSystem::freeFinished() {
  mixer_.collectFinished(finished_);
  finished_.clear(); // sounds evicted from the cache die here, on the engine thread
}

// --- music --------------------------------------------------------------------------------------

void AudioSystem::refillMusic() {
  if (!music_) return;
  // Read once, and the loop fills that much at most: 5000 free frames are pushed as 2048, 2048 and
  // 904.
  size_t space = mixer_.musicSpace();
  while (space > 0 && !music_->ended()) {
    size_t n = music_->produce(musicChunk_.data(), std::min(space, kMusicChunkFrames));
    mixer_.pushMusic(musicChunk_.data(), n);
    space -= n;
  }
  // The decoder finishes before the listener hears the end, since up to musicAheadFrames are still
  // waiting in the mixer. That is why isMusicPlaying() asks the mixer and not music_. The error
  // has to be read before the stream is released.
  if (music_->ended()) {
    if (!music_->error().empty()) reportOnce(musicFile_, music_->error());
    mixer_.endMusicInput();
    music_.reset();
  }
}

void AudioSystem::playMusic(const std::string& file, bool loop) {
  trace::Event("music").str("file", file).flag("loop", loop).emit();
  music_.reset();
  // Kept because damage may show only while streaming, when refillMusic() needs the name for its
  // report.
  musicFile_ = file;
  std::unique_ptr<MusicStream> stream;
  if (Bytes bytes = load(file)) {
    std::string error;
    stream = MusicStream::open(std::move(bytes), loop, error);
    if (!stream) reportOnce(file, error);
  }
  // A file that cannot be opened still silences the music it was meant to replace. Without a sink
  // the request is dropped, so a later init() does not start it.
  if (!stream || !sink_) {
    mixer_.stopMusic();
    return;
  }
  mixer_.startMusic();
  music_ = std::move(stream);
  // Decodes the first stretch now, so the mixer has frames to play before the next advance().
  refillMusic();
}

void AudioSystem::stopMusic() {
  traceOp("music_op", "stop");
  music_.reset();
  mixer_.stopMusic();
}

void AudioSystem::pauseMusic() {
  traceOp("music_op", "pause");
  mixer_.pauseMusic();
}

void AudioSystem::resumeMusic() {
  traceOp("music_op", "resume");
  mixer_.resumeMusic();
}

void AudioSystem::setMusicVolume(float volume) {
  // Clamped before it is stored, so the getter, the trace and the mixer agree: 1.5 becomes 1 in
  // all three.
  musicVolume_ = clampVolume(volume);
  trace::Event("music_volume").num("v", traceValue(musicVolume_)).emit();
  mixer_.setMusicVolume(musicVolume_);
}

bool AudioSystem::isMusicPlaying() { return mixer_.musicLive(); }

// --- effects ------------------------------------------------------------------------------------

uint32_t AudioSystem::playEffect(const std::string& file, const VoiceParams& params) {
  freeFinished();
  // An id is used up and traced even when the file turns out to be silent or no sink exists, so
  // the numbering does not depend on the output or on the files.
  uint32_t id = nextId_++;
  if (nextId_ == 0) nextId_ = 1; // after four billion plays; 0 stays "no effect"
  trace::Event("effect").str("file", file).integer("id", id).flag("loop", params.loop).emit();
  std::shared_ptr<const Pcm> pcm = effect(file);
  // Without a sink nothing would ever mix the voice, so none is made.
  if (sink_ && pcm->frames() > 0) mixer_.add(Voice(id, std::move(pcm), params));
  return id;
}

void AudioSystem::stopEffect(uint32_t id) {
  // Traced for every call, live or not: the trace records what the game asked for.
  trace::Event("effect_stop").integer("id", id).emit();
  mixer_.stop(id);
}

void AudioSystem::stopAllEffects() {
  traceOp("effects", "stop_all");
  mixer_.stopAll();
}

void AudioSystem::pauseAllEffects() {
  traceOp("effects", "pause_all");
  mixer_.pauseAll();
}

void AudioSystem::resumeAllEffects() {
  traceOp("effects", "resume_all");
  mixer_.resumeAll();
}

void AudioSystem::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  trace::Event("effects_volume").num("v", traceValue(effectsVolume_)).emit();
  mixer_.setEffectsVolume(effectsVolume_);
}

// Zero is never given to an effect, so it is answered without asking the mixer.
bool AudioSystem::isEffectPlaying(uint32_t id) { return id != 0 && mixer_.live(id); }

double AudioSystem::durationOf(const std::string& file) {
  if (isDecoding(file)) effect(file); // cheaper to finish that decode than to count frames
  // A cached failure is an empty sound marked as not decodable; it answers -1 rather than a length
  // of 0.
  if (auto cached = cache_.find(file)) return cached->decodable() ? cached->seconds() : -1.0;
  Bytes bytes = load(file);
  if (!bytes) return -1.0;
  std::string error;
  std::unique_ptr<Decoder> decoder = Decoder::open(std::move(bytes), error);
  if (!decoder) {
    reportOnce(file, error);
    return -1.0;
  }
  int64_t frames = decoder->lengthFrames();
  if (frames < 0) {
    // No length in the headers: count by decoding (nothing is kept).
    std::vector<float> scratch(4096 * size_t(decoder->channels()));
    // Counting has to start from 0, as the -1 for an unknown length would leave the total one
    // short.
    frames = 0;
    // read() gives 0 at the end and also where the data breaks, so a damaged file counts up to the
    // damage.
    while (size_t n = decoder->read(scratch.data(), 4096))
      frames += int64_t(n);
  }
  // The division is done in double, at the file's own rate: 66150 frames at 44100 give 1.5
  // seconds, not 1.
  return double(frames) / decoder->rate();
}

} // namespace eng::audio

// The mixer's fixed format and timing constants. Internal to engine/audio.
#pragma once

#include <cstddef>

namespace eng::audio {

constexpr int kRate = 48000; // frames per second everywhere after decoding
constexpr int kChannels = 2; // interleaved left, right
// Gain changes (volumes, pause, stop) ramp over this many frames (5 ms) so they do not click.
constexpr int kRampFrames = 240;

} // namespace eng::audio

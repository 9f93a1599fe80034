// CloudDrift: the clouds that cross the sky of a board or a scene, as data: which edge a cloud
// starts from, and the one place that says where the edges are and how a crossing goes.
//
// Engine thread only; the pauses come from the engine's one random source.
#pragma once

namespace eng {
class Action;
}

namespace kit {

// The x of the sky's left and right edges, where a cloud turns back; a cloud starts at one.
constexpr float kCloudLeftX = -300, kCloudRightX = 1400;

enum class CloudDrift {
  // Across to the right edge in 13 s, a pause of 1 to 3 s, back in 14 s, a pause of 1 to 3 s.
  FromLeft,
  // A pause of 1 to 2 s, across to the left edge in 13 s, a pause of 1 to 3 s, back in 14 s, a
  // pause of 1 to 1.5 s.
  FromRight,
};

// The endless crossing of a cloud at height `y`. Its pauses are drawn now, in the order they
// come, so every crossing of this cloud pauses the same.
eng::Action* cloudDrift(CloudDrift drift, float y);

} // namespace kit

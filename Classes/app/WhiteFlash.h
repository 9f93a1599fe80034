// The white flash that covers a change of what a screen shows: a full-screen white sprite that
// fades in, lets the screen swap its content while it is white, and fades out again.
//
// The flash takes 1.4 s: a 0.1 s delay, 0.4 s to white, the peak, 0.3 s white, 0.6 s back. The
// cover runs an action for all of it, so kit::isBusy(cover) tells whether a flash is under way.
// Depends on engine/actions and engine/nodes. Engine thread only; the cover belongs to the scene
// graph.
#pragma once

#include <functional>

namespace eng {
class Node;
class Sprite;
} // namespace eng

namespace kit {

// "WhiteScreen.png" at the window centre, fully transparent, added to `owner` at `z`. Null only
// when the sprite cannot be made.
eng::Sprite* addWhiteCover(eng::Node* owner, int z);

// The first half of a flash: after the delay the cover fades to white, then `atPeak` runs. The
// peak's handler starts the second half with flashBack() and swaps the content. A flash started
// during another runs beside it and reaches its own peak. Without a cover `atPeak` runs at once.
void flashToWhite(eng::Node* cover, std::function<void()> atPeak);

// The second half: the cover stays white a moment, then fades back to transparent (nothing
// without a cover).
void flashBack(eng::Node* cover);

} // namespace kit

// The five instruments, one table each (1 drum kit, 2 piano, 3 guitar, 4 trumpet, 5 xylophone),
// and the list the screen, its thumbnails and the recordings read. A new instrument is a table
// here, an entry in kAll and its files in the assets manifest.
#include "Classes/instruments/InstrumentTable.h"

#include "Classes/instruments/Instrument.h"
#include "engine/core/Random.h"

namespace instrument {
namespace {

using Row = kit::NodeRow<PlayedInstrument>;

// A body image: scaled by the fit scale, at its point.
constexpr Row body(const char* file, eng::Vec2 pos, int z = 0) {
  return {.file = file, .pos = pos, .fit = true, .z = z};
}

// Keys squash to 0.85 of their height and back, 0.1 s each way.
constexpr KeyMotion kSquash{0.1f, 0.1f, {1, 0.85f}};

// --- the drum kit -------------------------------------------------------------------------------

// Parts on the screen layer. Part 10 reuses the image of part 4; the cymbals (8, 9) hang from near
// their top. Overlapping parts are tested from tag 110 down.
constexpr eng::Vec2 kCymbal{0.6f, 0.9f};
constexpr KeySpot kDrumParts[] = {
    {{132.62f, 269.19f}, 0, 5, 101},          {{612.84f, 427.93f}, 0, 8, 107},
    {{420.15f, 451.89f}, 0, 8, 106},          {{188.53f, 425.93f}, 0, 8, 105},
    {{901.36f, 237.24f}, 0, 5, 104},          {{651.77f, 277.18f}, 0, 6, 103},
    {{383.21f, 302.13f}, 0, 5, 102},          {{956.77f, 589.16f}, 0, 5, 108, kCymbal},
    {{851.44f, 620.61f}, 0, 5, 109, kCymbal}, {{790.54f, 391.99f}, 4, 8, 110},
};
// A hit part bounces: to 0.8 of the fit scale in 0.05 s, back in 0.03 s.
constexpr KeyMotion kBounce{0.05f, 0.03f, {0.8f, 0.8f}, true};
constexpr Burst kDrumBurst{"complet.plist", false, 10, 0, true};
constexpr KeyGroup kDrums{.image = "Inst_Drom%d.png",
                          .sound = "Drum_key%d.mp3",
                          .spots = kDrumParts,
                          .motion = &kBounce,
                          .burst = &kDrumBurst};
constexpr Part kDrumKitParts[] = {{.keys = &kDrums}};

constexpr InstrumentTable kDrumKit{
    .name = "drums",
    .buildOrder = 4,
    .thumbOff = "Inst_Thumb_Off1.png",
    .thumbOn = "Inst_Thumb_On1.png",
    .background = "drum_bg.png",
    .keysOnScreen = true,
    .parts = kDrumKitParts,
    .held = false,
    .touch = {.order = Search::ByTagFromHigh,
              .firstOnly = true,
              .busyBlocks = true,
              .pixels = true,
              .candidate = "Tap %dSequens_No[i-100]%d",
              .found = "Drum %d",
              .tagBase = 100},
    .fields = {.keys = &Instrument::Drum_Parts},
};

// --- the piano ----------------------------------------------------------------------------------

// Every key throws a note from the right end of the lid up to a point above it.
NoteStart pianoNoteStart(const NoteKey&) { return {{847.95f, 445.4f}}; }
eng::Vec2 pianoNoteTarget(const NoteKey&, const NoteStart&) {
  return {float(817.95 + 180 * eng::randomUnit()), 600.4f};
}
constexpr NoteFlight kPianoNote{false, 100, 150, 0.15f, &pianoNoteStart, &pianoNoteTarget};
constexpr Burst kPianoBurst{"Piano_Tap.plist", true, 0, 0, true};

// White keys 1..8 side by side, neighbours overlapping by one point; black keys 9..13 over their
// boundaries, added after them so drawn over them, all with the one image "pianokey9".
constexpr KeyGroup kWhiteKeys{.image = "pianokey%doff.png",
                              .pressed = "pianokey%don.png",
                              .sound = "Piano_white%d.mp3",
                              .run = {8, {139.11f, 248.72f}, 1},
                              .note = &kPianoNote,
                              .burst = &kPianoBurst,
                              .logs = {.struck = "%d"}};
constexpr float kBlackKeyY = 298.14f;
constexpr KeySpot kBlackKeySpots[] = {{{194.52f, kBlackKeyY}, 9},
                                      {{301.85f, kBlackKeyY}, 9},
                                      {{516.49f, kBlackKeyY}, 9},
                                      {{620.82f, kBlackKeyY}, 9},
                                      {{730.64f, kBlackKeyY}, 9}};
constexpr KeyGroup kBlackKeys{.image = "pianokey%doff.png",
                              .pressed = "pianokey%don.png",
                              .sound = "Piano_black%d.mp3",
                              .spots = kBlackKeySpots,
                              .fit = false,
                              .note = &kPianoNote,
                              .burst = &kPianoBurst,
                              .logs = {.struck = "%d"}};
// Buttons 1..5 play rhythm tracks, button 6 switches the background music's volume.
constexpr eng::Vec2 kPianoButtonSpots[] = {{482.56f, 447.4f},  {540.47f, 421.94f},
                                           {609.35f, 445.4f},  {664.25f, 419.94f},
                                           {732.64f, 450.89f}, {400.68f, 421.44f}};
constexpr ButtonStrip kPianoButtons{
    "pianobtn%doff.png", "pianobtn%don.png", kPianoButtonSpots, 6, "KeyMusic%d.mp3", 0.2f, 0.3f};
constexpr Part kPianoParts[] = {{.image = body("piano2.png", {519.99f, 231.25f})},
                                {.keys = &kWhiteKeys},
                                {.keys = &kBlackKeys},
                                {.image = body("piano1.png", {512, 491.82f})},
                                {.buttons = &kPianoButtons}};

constexpr InstrumentTable kPiano{
    .name = "piano",
    .buildOrder = 3,
    .thumbOff = "Inst_Thumb_Off2.png",
    .thumbOn = "Inst_Thumb_On2.png",
    .background = "pianobg.png",
    .parts = kPianoParts,
    .sounding = 254,
    .touch = {.order = Search::Down, .firstOnly = true},
    .glide = {.glides = true,
              .order = Search::Down,
              .firstOnly = true,
              .soundingStops = true,
              .sounding = "Key %d"},
};

// --- the guitar ---------------------------------------------------------------------------------

// Keys 1..8 the neck buttons, 9..16 the strings. A string's note jumps from it by 125 k / 8
// points (integer division: 140, 156, ... 250 for strings 9..16).
constexpr KeySpot kNeckSpots[] = {{{439.62f, 377.26f}}, {{502.52f, 389.74f}}, {{563.92f, 401.72f}},
                                  {{627.31f, 411.2f}},  {{688.21f, 423.68f}}, {{749.61f, 433.17f}},
                                  {{807.02f, 445.15f}}, {{864.92f, 453.13f}}};
constexpr KeySpot kStringSpots[] = {
    {.pos = {191.53f, 434.66f}, .rise = 140}, {.pos = {196.02f, 406.21f}, .rise = 156},
    {.pos = {200.01f, 379.75f}, .rise = 171}, {.pos = {206.01f, 351.3f}, .rise = 187},
    {.pos = {209.5f, 325.84f}, .rise = 203},  {.pos = {215.49f, 297.89f}, .rise = 218},
    {.pos = {220.18f, 271.43f}, .rise = 234}, {.pos = {225.47f, 243.48f}, .rise = 250},
};
NoteStart stringNoteStart(const NoteKey& key) { return {key.pos}; }
eng::Vec2 stringNoteTarget(const NoteKey& key, const NoteStart&) {
  float x = key.pos.x - 30 + 80 * eng::randomUnit<float>();
  return {x, key.pos.y + key.rise};
}
constexpr NoteFlight kStringNote{false, 100, 0, 0.15f, &stringNoteStart, &stringNoteTarget};
constexpr KeyGroup kNeck{.image = "guitarbutton%d.png",
                         .sound = "Guitar_%d.mp3",
                         .spots = kNeckSpots,
                         .motion = &kSquash};
constexpr KeyGroup kStrings{.image = "guitarwire%d.png",
                            .sound = "Guitar_Tar%d.mp3",
                            .spots = kStringSpots,
                            .motion = &kSquash,
                            .note = &kStringNote,
                            .logs = {.sounding = "Tap %d"}};
constexpr Part kGuitarParts[] = {
    {.image = body("gitar.png", {517.99f, 349.3f})}, {.keys = &kNeck}, {.keys = &kStrings}};

constexpr InstrumentTable kGuitar{
    .name = "guitar",
    .buildOrder = 1,
    .thumbOff = "Inst_Thumb_Off3.png",
    .thumbOn = "Inst_Thumb_On3.png",
    .background = "guitarbg.png",
    .parts = kGuitarParts,
    .sounding = 205,
    .touch = {.firstOnly = true, .busyBlocks = true},
    .glide = {.glides = true, .firstOnly = true, .busyBlocks = true},
};

// --- the trumpet --------------------------------------------------------------------------------

// The keys sit under the body. Every key throws a note from the left edge of the screen, jumping
// off it to the left.
constexpr float kValveY = 437.91f;
constexpr KeySpot kValveSpots[] = {{{363.25f, kValveY}}, {{432.13f, kValveY}}, {{503.02f, kValveY}},
                                   {{575.4f, kValveY}},  {{646.78f, kValveY}}, {{717.66f, kValveY}},
                                   {{786.05f, kValveY}}, {{858.93f, kValveY}}};
NoteStart trumpetNoteStart(const NoteKey&) {
  double y0 = 243.27 + 100 * eng::randomUnit();
  return {{51.24f, float(y0)}, y0};
}
eng::Vec2 trumpetNoteTarget(const NoteKey&, const NoteStart& from) {
  double x = -98.76 - 100 * eng::randomUnit();
  return {float(x), float(from.y + 135)};
}
constexpr NoteFlight kTrumpetNote{true, 3, 140, 0.25f, &trumpetNoteStart, &trumpetNoteTarget};
constexpr KeyGroup kValves{.image = "trumpetbtn%d.png",
                           .sound = "Trumpet_%d.mp3",
                           .spots = kValveSpots,
                           .fit = false,
                           .z = 4,
                           .motion = &kSquash,
                           .note = &kTrumpetNote};
constexpr Part kTrumpetParts[] = {{.keys = &kValves},
                                  {.image = body("trumpet.png", {513.5f, 342.57f}, 5)}};

constexpr InstrumentTable kTrumpet{
    .name = "trumpet",
    .buildOrder = 2,
    .thumbOff = "Inst_Thumb_Off4.png",
    .thumbOn = "Inst_Thumb_On4.png",
    .background = "trumpetbg.png",
    .parts = kTrumpetParts,
    .sounding = 205,
    .touch = {.busyBlocks = true},
    .glide = {.glides = true, .firstOnly = true, .busyBlocks = true},
    .fields = {&Instrument::Trumpet_Layer, &Instrument::Trumpet_Swichs},
};

// --- the xylophone ------------------------------------------------------------------------------

constexpr KeySpot kBarSpots[] = {{{117.65f, 354.05f}}, {{231.46f, 355.05f}}, {{347.27f, 353.05f}},
                                 {{461.09f, 356.05f}}, {{572.9f, 356.05f}},  {{688.71f, 358.04f}},
                                 {{800.53f, 359.04f}}, {{918.33f, 355.05f}}};
constexpr Burst kBarBurst{"complet.plist", false, 100, 20};
constexpr KeyGroup kBars{.image = "xylophonebtn%d.png",
                         .sound = "Level_key%d.mp3",
                         .spots = kBarSpots,
                         .burst = &kBarBurst};
constexpr Part kXylophoneParts[] = {{.image = body("xylophone.png", {516.99f, 355.05f})},
                                    {.keys = &kBars}};

constexpr InstrumentTable kXylophone{
    .name = "xylophone",
    .buildOrder = 5,
    .thumbOff = "Inst_Thumb_Off5.png",
    .thumbOn = "Inst_Thumb_On5.png",
    .background = "xylophonebg.png",
    .parts = kXylophoneParts,
    .sounding = 225,
    .glide = {.glides = true},
};

} // namespace

const kit::OneBased<const InstrumentTable*>& instrumentTables() {
  static const kit::OneBased<const InstrumentTable*> kAll(
      {&kDrumKit, &kPiano, &kGuitar, &kTrumpet, &kXylophone});
  return kAll;
}

int keyCount(const InstrumentTable& table) {
  int n = 0;
  for (const Part& part : table.parts)
    if (part.keys) n += part.keys->count();
  return n;
}

const ButtonStrip* buttonsOf(const InstrumentTable& table) {
  for (const Part& part : table.parts)
    if (part.buttons) return part.buttons;
  return nullptr;
}

} // namespace instrument

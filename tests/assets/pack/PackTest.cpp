// The generated asset pack is complete and sound: every file the manifest lists is in the pack,
// every image decodes at its size, every sound decodes to its length, every particle file parses
// with its texture, every skeleton loads with the animations the game asks of it, the font opens.
#include "Classes/characters/PlayArea.h"
#include "Classes/sounds/Sound_View.h"
#include "engine/core/Log.h"
#include "skeleton/Skel.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Measure.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <mpg123.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using assetgen::Item;
using assetgen::Manifest;

namespace {

const std::string kPack = PIPIT_ASSET_DIR;

const Manifest& manifest() {
  static Manifest m = [] {
    Manifest loaded;
    loaded.load(std::string(PIPIT_SOURCE_DIR) + "/assets/manifest");
    return loaded;
  }();
  return m;
}

std::string path(const std::string& file) { return kPack + "/" + file; }

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct Png {
  SDL_Surface* s = nullptr;
  explicit Png(const std::string& file) {
    SDL_Surface* raw = IMG_Load(path(file).c_str());
    if (raw) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Png() { SDL_FreeSurface(s); }
  uint8_t alpha(int x, int y) const {
    const uint8_t* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    return row[x * 4 + 3];
  }
  const uint8_t* rgba(int x, int y) const {
    return static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
  }
};

// The hue (0..360) of an opaque, clearly coloured pixel; -1 for grey, white, black or see-through.
double hueOf(const uint8_t* p) {
  double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
  double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  if (p[3] < 200 || hi - lo < 0.3 || hi < 0.25) return -1;
  double h = hi == r   ? (g - b) / (hi - lo)
             : hi == g ? 2 + (b - r) / (hi - lo)
                       : 4 + (r - g) / (hi - lo);
  return std::fmod(h * 60 + 360, 360);
}

// Decoded length in seconds and the loudest sample (0..1), or a negative length on failure.
std::pair<double, double> decodeMp3(const std::string& file) {
  int err = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &err);
  if (!mh) return {-1, 0};
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(mh);
  for (long rate : {44100L, 48000L})
    mpg123_format(mh, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open(mh, path(file).c_str()) != MPG123_OK) {
    mpg123_delete(mh);
    return {-1, 0};
  }
  long rate = 0;
  int channels = 0, encoding = 0;
  mpg123_getformat(mh, &rate, &channels, &encoding);
  std::vector<int16_t> buf(8192);
  size_t frames = 0;
  int peak = 0;
  for (;;) {
    size_t done = 0;
    int r = mpg123_read(mh, reinterpret_cast<unsigned char*>(buf.data()), buf.size() * 2, &done);
    for (size_t i = 0; i < done / 2; ++i)
      peak = std::max(peak, std::abs(int(buf[i])));
    frames += done / 2 / std::max(1, channels);
    if (r == MPG123_DONE) break;
    if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
      frames = 0;
      break;
    }
    if (r == MPG123_NEW_FORMAT) mpg123_getformat(mh, &rate, &channels, &encoding);
  }
  mpg123_close(mh);
  mpg123_delete(mh);
  if (rate <= 0 || frames == 0) return {-1, 0};
  return {double(frames) / rate, peak / 32768.0};
}

class PackTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    IMG_Init(IMG_INIT_PNG);
    TTF_Init();
    mpg123_init();
  }
  void SetUp() override {
    ASSERT_TRUE(manifest().errors.empty()) << manifest().errors.front();
    ASSERT_TRUE(fs::is_directory(kPack))
        << "no asset pack at " << kPack << " (build the assets target)";
  }
};

TEST_F(PackTest, ManifestNamesTheFilesTheScreensAskFor) {
  // A sample across every screen, patterns expanded over their whole ranges: a typo or a lost
  // entry in the manifest shows here before the game trips over it.
  std::set<std::string> all;
  for (const Item& it : manifest().items)
    all.insert(it.outputs.begin(), it.outputs.end());
  struct Pattern {
    const char* format;
    int lo, hi;
  };
  const Pattern patterns[] = {
      {"Piano_white%d.mp3", 1, 8},    {"Piano_black%d.mp3", 1, 5}, {"pianokey%don.png", 1, 9},
      {"pianokey%doff.png", 1, 9},    {"pianobtn%don.png", 1, 6},  {"Guitar_Tar%d.mp3", 1, 8},
      {"Guitar_%d.mp3", 1, 8},        {"Trumpet_%d.mp3", 1, 8},    {"Level_key%d.mp3", 1, 8},
      {"Drum_key%d.mp3", 1, 10},      {"Inst_Drom%d.png", 1, 9},   {"KeyMusic%d.mp3", 1, 5},
      {"alphabet_%d.mp3", 1, 26},     {"alphabet_%d.png", 1, 26},  {"Number_%d.mp3", 1, 20},
      {"Sound_Number%d.png", 1, 20},  {"Color_%d.mp3", 1, 12},     {"Ballon%d.png", 1, 12},
      {"Flag%d.mp3", 1, 15},          {"Flag_thumb%d.png", 1, 15}, {"Shape_sound%d.mp3", 1, 10},
      {"Cat_%d.json", 1, 6},          {"Penguin_%d.atlas", 1, 6},  {"Frog_%d.png", 1, 6},
      {"Bird_%d.json", 1, 8},         {"Dumy_cat%d.png", 1, 6},    {"Dumy_penguin%d.png", 1, 6},
      {"Song_button_On%d.png", 1, 6}, {"songkey%doff.png", 1, 8},  {"1musicnote%d.png", 1, 8},
      {"3musicnote%d.png", 1, 8},     {"Level_Thumb%d.png", 1, 4}, {"Monstar_Sound%d.mp3", 1, 6},
      {"Vehical_Sound%d.mp3", 1, 8},  {"Toy_sound%d.mp3", 1, 8},   {"Bird_sond_%d.mp3", 1, 8},
      {"Animal_v_Sound%d.mp3", 1, 8}, {"Snow_Man%d.mp3", 1, 4},
  };
  for (const auto& p : patterns)
    for (int i = p.lo; i <= p.hi; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, p.format, i);
      EXPECT_TRUE(all.count(name)) << name;
    }
  // Both pictures of every button of the two menus, from the menus' own tables.
  for (const BoardMenuTable* menu : {&Sound_View::menuTable(), &PlayArea::menuTable()})
    for (int n = 1; n <= int(menu->boards.size()); ++n)
      for (const char* pattern : {menu->buttonOff, menu->buttonOn})
        EXPECT_TRUE(all.count(eng::format(pattern, n))) << eng::format(pattern, n);
  for (const char* name : {"Courier Prime Sans Bold.ttf", "Song_Lion.json", "Cat_s.atlas",
                           "Yellow_bee.png", "Stacking_Pyramid.json", "Elephant_2.json",
                           "background_music.mp3", "Pain_Complet.plist", "monster_bg_part3.plist",
                           "pehguincloud2.png", "mioanlittle.png", "Black.png", "leopard7.mp3"})
    EXPECT_TRUE(all.count(name)) << name;
}

TEST_F(PackTest, EveryListedFileIsInThePack) {
  for (const Item& it : manifest().items)
    for (const auto& out : it.outputs) {
      std::error_code ec;
      EXPECT_GT(fs::file_size(path(out), ec), 0u) << out << " (" << it.where << ")";
    }
}

TEST_F(PackTest, ImagesDecodeAtTheSizeOfTheirRow) {
  for (const Item& it : manifest().items) {
    if (!endsWith(it.file, ".png")) continue;
    Png png(it.file);
    ASSERT_NE(png.s, nullptr) << it.file << ": " << IMG_GetError();
    if (it.kind == "hitshape") continue; // sized from the character's pose, checked below
    const assetgen::Size* size = manifest().sizeOf(it);
    ASSERT_NE(size, nullptr) << it.file;
    EXPECT_EQ(png.s->w, size->w) << it.file;
    EXPECT_EQ(png.s->h, size->h) << it.file;
  }
}

TEST_F(PackTest, PixelTestedPicturesAreTransparentAroundTheirShape) {
  // The drum kit and the hidden hit shapes are tested pixel by pixel: their corners must be
  // see-through and their middle solid, or taps would land on empty space.
  std::vector<std::string> files;
  for (int i = 1; i <= 9; ++i)
    files.push_back("Inst_Drom" + std::to_string(i) + ".png");
  for (int i = 1; i <= 6; ++i) {
    files.push_back("Dumy_cat" + std::to_string(i) + ".png");
    files.push_back("Dumy_penguin" + std::to_string(i) + ".png");
  }
  for (const auto& f : files) {
    Png png(f);
    ASSERT_NE(png.s, nullptr) << f;
    int w = png.s->w, h = png.s->h;
    EXPECT_EQ(png.alpha(0, 0), 0) << f;
    EXPECT_EQ(png.alpha(w - 1, 0), 0) << f;
    EXPECT_EQ(png.alpha(0, h - 1), 0) << f;
    EXPECT_EQ(png.alpha(w - 1, h - 1), 0) << f;
    int opaque = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        opaque += png.alpha(x, y) == 255;
    EXPECT_GT(opaque, w * h / 8) << f << " has almost nothing to hit";
  }
}

TEST_F(PackTest, HitShapesCoverTheCharacterAboveItsFeet) {
  // Dumy_cat%d sits 130 points above the cat's feet (the first one 160): the pixel under the
  // character's middle must be solid and the pixel well below its feet empty.
  for (const Item& it : manifest().items) {
    if (it.kind != "hitshape") continue;
    Png png(it.file);
    ASSERT_NE(png.s, nullptr) << it.file;
    double feet = it.number("feet", 130), shift = it.number("shift", 0);
    int cx = int(png.s->w / 2.0 + shift);
    int feetRow = int(png.s->h / 2.0 + feet); // y down
    ASSERT_LT(feetRow, png.s->h + 2) << it.file;
    EXPECT_EQ(png.alpha(cx, std::max(0, feetRow - 30)), 255) << it.file << " body";
    if (feetRow + 4 < png.s->h) {
      EXPECT_EQ(png.alpha(cx, feetRow + 4), 0) << it.file << " below the feet";
    }
  }
}

TEST_F(PackTest, HitShapesLieOnTheCharactersWhereTheScenesPlaceThem) {
  // The cat and penguin scenes place each hidden hit sprite, unscaled and unmirrored, at its
  // character's position plus a fixed offset (cats 130 up, penguins 146), and move two of them:
  // cat 1 up by 30, cat 6 left by 20. The characters stand at their own scale, cats 2 and 3
  // mirrored. Every solid pixel the character draws must then lie on the hit shape, or a tap on
  // the visible character misses it.
  struct Placement {
    const char* skeleton;
    const char* hitShape;
    float scaleX, scaleY;
    float dx, dy; // the hit sprite's centre relative to the character's position
  };
  const Placement placements[] = {
      {"Cat_1", "Dumy_cat1.png", 0.4f, 0.4f, 0, 160},
      {"Cat_2", "Dumy_cat2.png", -0.55f, 0.55f, 0, 130},
      {"Cat_3", "Dumy_cat3.png", -0.32f, 0.32f, 0, 130},
      {"Cat_4", "Dumy_cat4.png", 0.4f, 0.4f, 0, 130},
      {"Cat_5", "Dumy_cat5.png", 0.4f, 0.4f, 0, 130},
      {"Cat_6", "Dumy_cat6.png", 0.35f, 0.35f, -20, 130},
      {"Penguin_1", "Dumy_penguin1.png", 1, 1, 0, 146},
      {"Penguin_2", "Dumy_penguin2.png", 1, 1, 0, 146},
      {"Penguin_3", "Dumy_penguin3.png", 1, 1, 0, 146},
      {"Penguin_4", "Dumy_penguin4.png", 1, 1, 0, 146},
      {"Penguin_5", "Dumy_penguin5.png", 1, 1, 0, 146},
      {"Penguin_6", "Dumy_penguin6.png", 1, 1, 0, 146},
  };
  for (const Placement& p : placements) {
    const std::string base = p.skeleton;
    auto loaded = skel::loadSkeletonFiles(path(base + ".json"), path(base + ".atlas"));
    ASSERT_TRUE(loaded) << base << ": " << loaded.error;
    skel::Skeleton pose(loaded.data);
    pose.scaleX = p.scaleX;
    pose.scaleY = p.scaleY;
    pose.updateWorldTransform();
    skel::DrawData drawn;
    drawn.build(pose);
    Png page(base + ".png"), shape(p.hitShape);
    ASSERT_NE(page.s, nullptr) << base;
    ASSERT_NE(shape.s, nullptr) << p.hitShape;
    // Opaque anywhere within a pixel of the point: the silhouette's edge is anti-aliased.
    auto onShape = [&](float x, float y) {
      int px = int(std::floor(x - p.dx + shape.s->w / 2.0f));
      int py = int(std::floor(shape.s->h / 2.0f - (y - p.dy)));
      for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox) {
          int sx = px + ox, sy = py + oy;
          if (sx >= 0 && sy >= 0 && sx < shape.s->w && sy < shape.s->h && shape.alpha(sx, sy))
            return true;
        }
      return false;
    };
    int solid = 0, missed = 0;
    for (const skel::DrawItem& item : drawn.items) {
      if (item.vertexCount != 4) continue; // the rigs are all regions
      const skel::DrawVertex* v = &drawn.vertices[item.firstVertex];
      // Bilinear over the quad's corners (given around its edge): position and UV alike.
      auto mix = [&](float a, float b, auto field) {
        float top = field(v[0]) + (field(v[1]) - field(v[0])) * a;
        float bottom = field(v[3]) + (field(v[2]) - field(v[3])) * a;
        return top + (bottom - top) * b;
      };
      for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 12; ++j) {
          float a = (i + 0.5f) / 12, b = (j + 0.5f) / 12;
          float u = mix(a, b, [](const skel::DrawVertex& d) { return d.u; });
          float w = mix(a, b, [](const skel::DrawVertex& d) { return d.v; });
          int tx = std::clamp(int(u * page.s->w), 0, page.s->w - 1);
          int ty = std::clamp(int(w * page.s->h), 0, page.s->h - 1);
          if (page.alpha(tx, ty) < 250) continue;
          ++solid;
          float x = mix(a, b, [](const skel::DrawVertex& d) { return d.x; });
          float y = mix(a, b, [](const skel::DrawVertex& d) { return d.y; });
          if (!onShape(x, y)) ++missed;
        }
    }
    ASSERT_GT(solid, 100) << base << " draws almost nothing";
    EXPECT_EQ(missed, 0) << base << ": " << missed << " of " << solid
                         << " solid points of the character are off " << p.hitShape;
  }
}

// The setup pose of a skeleton as a mask of 1 px cells, x in -kHalf..kHalf and y in 0..2 kHalf
// from its origin: every region's opaque texels placed where the pose draws them.
constexpr int kHalf = 110;
std::vector<uint8_t> silhouette(const std::string& base) {
  std::vector<uint8_t> mask(size_t(4 * kHalf * kHalf), 0);
  auto loaded = skel::loadSkeletonFiles(path(base + ".json"), path(base + ".atlas"));
  EXPECT_TRUE(loaded) << base << ": " << loaded.error;
  Png page(base + ".png");
  if (!loaded || !page.s) return mask;
  skel::Skeleton pose(loaded.data);
  pose.updateWorldTransform();
  skel::DrawData drawn;
  drawn.build(pose);
  for (const skel::DrawItem& item : drawn.items) {
    if (item.vertexCount != 4) continue;
    const skel::DrawVertex* v = &drawn.vertices[item.firstVertex];
    auto mix = [&](float a, float b, auto field) {
      float top = field(v[0]) + (field(v[1]) - field(v[0])) * a;
      float bottom = field(v[3]) + (field(v[2]) - field(v[3])) * a;
      return top + (bottom - top) * b;
    };
    constexpr int kSteps = 400; // finer than a pixel for every region of these rigs
    for (int i = 0; i < kSteps; ++i)
      for (int j = 0; j < kSteps; ++j) {
        float a = (i + 0.5f) / kSteps, b = (j + 0.5f) / kSteps;
        int tx =
            std::clamp(int(mix(a, b, [](const skel::DrawVertex& d) { return d.u; }) * page.s->w), 0,
                       page.s->w - 1);
        int ty =
            std::clamp(int(mix(a, b, [](const skel::DrawVertex& d) { return d.v; }) * page.s->h), 0,
                       page.s->h - 1);
        if (page.alpha(tx, ty) < 128) continue;
        int x = int(std::floor(mix(a, b, [](const skel::DrawVertex& d) { return d.x; }))) + kHalf;
        int y = int(std::floor(mix(a, b, [](const skel::DrawVertex& d) { return d.y; })));
        if (x >= 0 && y >= 0 && x < 2 * kHalf && y < 2 * kHalf) mask[size_t(y * 2 * kHalf + x)] = 1;
      }
  }
  return mask;
}

TEST_F(PackTest, TheEightBirdsAreEightShapesNotOneInEightColours) {
  // Each bird is a different kind (its call names it): compared as silhouettes, with colour left
  // out, no two overlap by more than 85 % (intersection over union). One bird drawn in eight
  // colours would overlap by 100 %.
  std::vector<std::vector<uint8_t>> masks;
  for (int n = 1; n <= 8; ++n)
    masks.push_back(silhouette("Bird_" + std::to_string(n)));
  double most = 0;
  for (size_t i = 0; i < masks.size(); ++i)
    for (size_t j = i + 1; j < masks.size(); ++j) {
      int both = 0, either = 0;
      for (size_t k = 0; k < masks[i].size(); ++k) {
        both += masks[i][k] & masks[j][k];
        either += masks[i][k] | masks[j][k];
      }
      ASSERT_GT(either, 1000) << "the birds draw almost nothing";
      double iou = double(both) / either;
      most = std::max(most, iou);
      EXPECT_LT(iou, 0.85) << "Bird_" << i + 1 << " and Bird_" << j + 1 << " have one shape";
    }
  std::printf("the birds' silhouettes overlap by at most %.2f\n", most);
}

TEST_F(PackTest, SoundsDecodeToTheirLength) {
  for (const Item& it : manifest().items) {
    if (!endsWith(it.file, ".mp3")) continue;
    auto [seconds, peak] = decodeMp3(it.file);
    double want = it.number("len", 0);
    ASSERT_GT(seconds, 0) << it.file << " does not decode";
    EXPECT_NEAR(seconds, want, want * 0.05) << it.file;
    EXPECT_GT(peak, 0.05) << it.file << " is (nearly) silent"; // loudness is checked below
  }
}

// Every MP3 of the pack decoded once, with its manifest item.
struct Heard {
  const Item* item;
  std::vector<float> samples;
  int rate = 0;
};

const std::vector<Heard>& heardSounds() {
  static std::vector<Heard> all = [] {
    std::vector<Heard> out;
    for (const Item& it : manifest().items) {
      if (!endsWith(it.file, ".mp3")) continue;
      Heard h{&it, {}, 0};
      std::string error;
      if (!assetgen::decodeMp3File(path(it.file), h.samples, h.rate, error)) h.samples.clear();
      out.push_back(std::move(h));
    }
    return out;
  }();
  return all;
}

double noteFrequency(const std::string& name) {
  static const int semis[] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G
  int semi = semis[name.at(0) - 'A'];
  size_t i = 1;
  if (name.at(i) == '#') ++semi, ++i;
  if (name.at(i) == 'b') --semi, ++i;
  int midi = (std::atoi(name.c_str() + i) + 1) * 12 + semi;
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

TEST_F(PackTest, EverySoundIsAtItsGroupLoudnessUnderTheTruePeakCeiling) {
  const auto& targets = manifest().tables.at("loudness");
  // groups set on their loudest 400 ms: each sound near the target, the group within 2 LU
  std::map<std::string, std::pair<double, double>> loudestRange;
  double ceiling = std::atof(manifest().tables.at("truepeak").at("ceiling").c_str());
  EXPECT_LE(ceiling, -1.0);
  std::map<std::string, int> perGroup;
  for (const Heard& h : heardSounds()) {
    const std::string& group = h.item->str("loudness");
    ASSERT_TRUE(targets.count(group)) << h.item->file << " has no loudness group with a target";
    ASSERT_FALSE(h.samples.empty()) << h.item->file << " does not decode";
    assetgen::Loudness l = assetgen::measureLoudness(h.samples, h.rate);
    double level = l.lufs;
    if (assetgen::levelledOnLoudest(*h.item, manifest())) {
      level = assetgen::measureLoudestWindows(h.samples, h.rate).momentary;
      auto [it, fresh] = loudestRange.try_emplace(group, level, level);
      it->second = {std::min(it->second.first, level), std::max(it->second.second, level)};
    }
    EXPECT_NEAR(level, std::atof(targets.at(group).c_str()), 1.0)
        << h.item->file << " (" << group << ")";
    EXPECT_LE(l.truePeak, ceiling) << h.item->file;
    ++perGroup[group];
  }
  // every group of the table is used, so a typo in a loudness= cannot hide in an empty group
  for (const auto& [group, target] : targets)
    EXPECT_GT(perGroup[group], 0) << group;
  EXPECT_EQ(loudestRange.size(), manifest().tables.at("measure").size());
  for (const auto& [group, range] : loudestRange)
    EXPECT_LE(range.second - range.first, 2.0) << group << " spreads over its loudest 400 ms";
}

TEST_F(PackTest, TunedNotesSoundAtTheirPitch) {
  int checked = 0;
  for (const Heard& h : heardSounds()) {
    if (!h.item->has("note") || h.item->kind == "speech") continue;
    double want = noteFrequency(h.item->str("note"));
    double len = h.item->number("len", 1);
    // past the attack, over the steady part of the note
    double got = assetgen::measurePitch(h.samples, h.rate, want, 0.05, std::min(len - 0.1, 0.7));
    double cents = 1200 * std::log2(got / want);
    EXPECT_NEAR(cents, 0.0, 3.0) << h.item->file << " " << h.item->str("note") << " at " << got
                                 << " Hz";
    ++checked;
  }
  EXPECT_EQ(checked, 8 + 5 + 8 + 8 + 8); // piano white and black, guitar, trumpet, song keys
}

TEST_F(PackTest, SpeechIsTheRaisedFemaleVoiceAndFitsItsLength) {
  int checked = 0;
  for (const Heard& h : heardSounds()) {
    if (h.item->kind != "speech") continue;
    double want = h.item->number("f0", 220);
    double got = assetgen::medianVoicePitch(h.samples, h.rate);
    // the voice's own melody moves around its mean; an adult man's 105 Hz fails
    EXPECT_NEAR(got, want, want * 0.2) << h.item->file << " \"" << h.item->str("text") << "\"";
    // the words end before the file does, with a little silence after them
    size_t last = h.samples.size();
    while (last > 0 && std::fabs(h.samples[last - 1]) < 0.003f)
      --last;
    EXPECT_LT(double(last) / h.rate, h.item->number("len", 0) * 0.97) << h.item->file;
    ++checked;
  }
  EXPECT_GT(checked, 80);
}

TEST_F(PackTest, SoundsHaveNoDcOffsetAndNoClippedSamples) {
  for (const Heard& h : heardSounds()) {
    const auto& s = h.samples;
    EXPECT_LT(std::fabs(assetgen::meanOf(s, 0, s.size())), 0.002) << h.item->file;
    // a tuned note also starts centred: no offset over its first 20 ms
    if (h.item->has("note")) {
      EXPECT_LT(std::fabs(assetgen::meanOf(s, 0, size_t(0.02 * h.rate))), 0.02) << h.item->file;
    }
    size_t atTop = 0, run = 0, longest = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      atTop += std::fabs(s[i]) >= 0.99f;
      // a flat top: the same loud value held over consecutive samples
      run = i > 0 && std::fabs(s[i]) > 0.5f && s[i] == s[i - 1] ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    EXPECT_EQ(atTop, 0u) << h.item->file << " has samples at full scale";
    EXPECT_LT(longest, 2u) << h.item->file << " has a flat top";
  }
}

TEST_F(PackTest, TracksEndQuietlyAndLoopsRunIntoTheirStart) {
  for (const Heard& h : heardSounds()) {
    const auto& s = h.samples;
    size_t last = size_t(0.01 * h.rate);
    ASSERT_GT(s.size(), 2 * last) << h.item->file;
    double tailPeak = 0, tailStep = 0;
    for (size_t i = s.size() - last; i < s.size(); ++i) {
      tailPeak = std::max(tailPeak, double(std::fabs(s[i])));
      tailStep = std::max(tailStep, double(std::fabs(s[i] - s[i - 1])));
    }
    if (h.item->kind == "music") {
      // played round and round: the step from the last sample to the first is like any other
      EXPECT_LE(std::fabs(s.front() - s.back()), 2 * tailStep + 1e-3) << h.item->file;
    } else if (h.item->kind == "rhythm") {
      EXPECT_LT(tailPeak, 0.01) << h.item->file << " does not fade out";
    } else {
      EXPECT_LT(std::fabs(s.back()), 0.01) << h.item->file << " stops with a click";
    }
    if (h.item->kind == "rhythm") {
      double bars = h.item->number("len", 0) * h.item->number("bpm", 0) / 240;
      EXPECT_NEAR(bars, std::round(bars), 0.002) << h.item->file << " ends mid-bar";
      EXPECT_NEAR(double(s.size()) / h.rate, h.item->number("len", 0), 0.002) << h.item->file;
    }
  }
}

TEST_F(PackTest, ParticleFilesParseWithTheKeysAndTexture) {
  const char* required[] = {"maxParticles",    "particleLifespan",  "duration",
                            "emitterType",     "startParticleSize", "finishParticleSize",
                            "startColorAlpha", "blendFuncSource",   "blendFuncDestination",
                            "textureFileName"};
  for (const Item& it : manifest().items) {
    if (it.kind != "particle") continue;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(path(it.file).c_str())) << it.file;
    pugi::xml_node dict = doc.child("plist").child("dict");
    ASSERT_TRUE(dict) << it.file;
    std::set<std::string> keys;
    std::string texture;
    double count = 0;
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key")) {
      keys.insert(k.text().get());
      pugi::xml_node v = k.next_sibling();
      if (std::string(k.text().get()) == "textureFileName") texture = v.text().get();
      if (std::string(k.text().get()) == "maxParticles") count = v.text().as_double();
    }
    for (const char* key : required)
      EXPECT_TRUE(keys.count(key)) << it.file << " lacks " << key;
    EXPECT_GT(count, 0) << it.file;
    Png png(texture);
    EXPECT_NE(png.s, nullptr) << it.file << ": texture " << texture;
  }
}

TEST_F(PackTest, SkeletonsLoadWithEveryAnimationTheGameAsks) {
  for (const Item& it : manifest().items) {
    if (it.kind != "skeleton") continue;
    const std::string& json = it.outputs[0];
    auto result = skel::loadSkeletonFiles(path(json), path(it.outputs[1]));
    ASSERT_TRUE(result) << json << ": " << result.error;
    EXPECT_TRUE(result.warnings.empty()) << json << ": " << result.warnings.front();
    for (const auto& name : assetgen::splitList(it.str("anims"), ',')) {
      const skel::Animation* a = result.data->findAnimation(name);
      ASSERT_NE(a, nullptr) << json << " lacks " << name;
      EXPECT_GE(a->duration(), 0.5f) << json << " " << name;
      EXPECT_LE(a->duration(), 2.0f) << json << " " << name;
    }
    Png page(it.outputs[2]);
    EXPECT_NE(page.s, nullptr) << it.outputs[2];
  }
}

TEST_F(PackTest, SkeletonsHaveEveryAnimationTheirScreensPlay) {
  // The names the screens queue, kept here apart from the manifest's anims= lists so that a list
  // cut short in the manifest shows as a missing animation, not as a test that follows it.
  struct Family {
    const char* format; // "%d" expanded over lo..hi, or a plain name with lo = hi = 0
    int lo, hi;
    std::vector<const char*> anims;
  };
  const std::vector<const char*> idleTap = {"Idle", "Tap"};
  const std::vector<const char*> songAnimal = {"Idle", "Idle_EB", "Tap"};
  const std::vector<const char*> character = {"Idle", "Idle2", "Idle_EB", "Tap", "Tap2"};
  std::vector<Family> families = {
      {"Rabbit", 0, 0, songAnimal},    {"Yellow_bee", 0, 0, songAnimal},
      {"Bird_%d", 1, 8, idleTap},      {"Bird_7", 0, 0, {"Idle2"}},
      {"Monster_%d", 1, 6, character}, {"Cat_%d", 1, 6, character},
      {"Cow_%d", 1, 6, character},     {"Penguin_%d", 1, 6, character},
      {"Santa_%d", 1, 6, character},   {"Snowman_%d", 1, 6, character},
      {"Panda_%d", 1, 6, character},   {"Frog_%d", 1, 6, character},
  };
  for (const char* name :
       {"Panda", "Song_Lion", "Hippo", "leopard", "Fox", "Tiger", "Monkey", "Cat_s"})
    families.push_back({name, 0, 0, songAnimal});
  for (const char* name : {"Bear",
                           "Deer",
                           "Dog",
                           "Elephant_2",
                           "Lion",
                           "Pig",
                           "Sheep",
                           "Cow",
                           "Circle",
                           "Diamond",
                           "Ellipse",
                           "Heart",
                           "Hexagon",
                           "Pentagon",
                           "Rectangle",
                           "Square",
                           "Star",
                           "Triangle",
                           "Ball",
                           "Blowout",
                           "Rattle",
                           "Robot",
                           "Stacking_Pyramid",
                           "Whirligig",
                           "Windmill",
                           "Yo_Yo",
                           "Aeroplane",
                           "Car_Yellow",
                           "Fire_van",
                           "Helicopter",
                           "Motorcycle",
                           "Police_Car",
                           "Steamer_Boat",
                           "Train"})
    families.push_back({name, 0, 0, idleTap});
  for (const Family& f : families)
    for (int i = f.lo; i <= f.hi; ++i) {
      char base[64];
      std::snprintf(base, sizeof base, f.format, i);
      auto loaded = skel::loadSkeletonFiles(path(std::string(base) + ".json"),
                                            path(std::string(base) + ".atlas"));
      ASSERT_TRUE(loaded) << base << ": " << loaded.error;
      for (const char* anim : f.anims)
        EXPECT_NE(loaded.data->findAnimation(anim), nullptr) << base << " lacks " << anim;
    }
}

TEST_F(PackTest, SkeletonsStandAtTheSizeOfTheirRow) {
  // The layouts were measured against these sizes: a character much larger would pile onto its
  // neighbours at the scene's scale.
  for (const Item& it : manifest().items) {
    if (it.kind != "skeleton") continue;
    auto result = skel::loadSkeletonFiles(path(it.outputs[0]), path(it.outputs[1]));
    ASSERT_TRUE(result) << it.file;
    skel::Skeleton pose(result.data);
    pose.updateWorldTransform();
    skel::Bounds b = skel::computeBounds(pose);
    const assetgen::Size* size = manifest().sizeOf(it);
    ASSERT_NE(size, nullptr);
    EXPECT_LE(b.maxX - b.minX, size->w * 1.05) << it.file;
    EXPECT_LE(b.maxY - b.minY, size->h * 1.05) << it.file;
    EXPECT_GE(b.maxY - b.minY, size->h * 0.7) << it.file;
    EXPECT_NEAR(b.minY, 0, size->h * 0.05) << it.file << " should stand on its origin";
  }
}

// The closed counters of `text` drawn in `font`: regions of background that the outside cannot
// reach (4-connected), ignoring specks of a few pixels.
int enclosedHoles(TTF_Font* font, const char* text) {
  SDL_Surface* drawn = TTF_RenderUTF8_Solid(font, text, SDL_Color{255, 255, 255, 255});
  if (!drawn) return -1;
  int w = drawn->w + 2, h = drawn->h + 2;
  std::vector<int> cell(size_t(w * h), 0); // 0 background, 1 ink, 2 reached
  for (int y = 0; y < drawn->h; ++y)
    for (int x = 0; x < drawn->w; ++x)
      if (static_cast<uint8_t*>(drawn->pixels)[y * drawn->pitch + x] != 0)
        cell[size_t((y + 1) * w + x + 1)] = 1;
  SDL_FreeSurface(drawn);
  auto fill = [&](int start) {
    std::vector<int> stack{start};
    cell[size_t(start)] = 2;
    int n = 0;
    while (!stack.empty()) {
      int at = stack.back();
      stack.pop_back();
      ++n;
      int x = at % w, y = at / w;
      for (int next : {x > 0 ? at - 1 : -1, x + 1 < w ? at + 1 : -1, y > 0 ? at - w : -1,
                       y + 1 < h ? at + w : -1})
        if (next >= 0 && cell[size_t(next)] == 0) cell[size_t(next)] = 2, stack.push_back(next);
    }
    return n;
  };
  fill(0);
  int holes = 0;
  for (int i = 0; i < w * h; ++i)
    if (cell[size_t(i)] == 0 && fill(i) > 8) ++holes;
  return holes;
}

TEST_F(PackTest, CategoryButtonsCarryAPictureInTheirOwnColours) {
  // A child who cannot read chooses by the picture: above the word, each button shows at least
  // two clear colours besides its own face (a word alone is white on the face), together over a
  // sixth of the area at least. Hues are counted in twelve buckets of 30 degrees; a bucket counts
  // when it covers 1 % of the area.
  const BoardMenuTable& menu = Sound_View::menuTable();
  for (const char* pattern : {menu.buttonOff, menu.buttonOn})
    for (int n = 1; n <= int(menu.boards.size()); ++n) {
      std::string file = eng::format(pattern, n);
      Png png(file);
      ASSERT_NE(png.s, nullptr) << file;
      const uint8_t* face = png.rgba(png.s->w / 2, png.s->h * 9 / 10 - 2);
      double faceHue = hueOf(face);
      int buckets[12] = {};
      int area = 0;
      for (int y = png.s->h / 10; y < png.s->h * 6 / 10; ++y)
        for (int x = png.s->w / 8; x < png.s->w * 7 / 8; ++x, ++area) {
          double h = hueOf(png.rgba(x, y));
          if (h < 0 || (faceHue >= 0 && std::fabs(h - faceHue) < 20)) continue;
          ++buckets[int(h / 30) % 12];
        }
      int colours = 0, coloured = 0;
      for (int b : buckets) {
        colours += b * 100 >= area;
        coloured += b;
      }
      EXPECT_GE(colours, 2) << file << " shows no picture";
      EXPECT_GE(coloured * 6, area) << file << " shows no picture";
    }
}

TEST_F(PackTest, TheFontOpensAndIsTheReadersFace) {
  // the file keeps the name the game asks for; inside it is Andika, made for beginning readers
  TTF_Font* font = TTF_OpenFont(path("Courier Prime Sans Bold.ttf").c_str(), 45);
  ASSERT_NE(font, nullptr) << TTF_GetError();
  ASSERT_NE(TTF_FontFaceFamilyName(font), nullptr);
  EXPECT_STREQ(TTF_FontFaceFamilyName(font), "Andika");
  int w = 0, h = 0;
  EXPECT_EQ(TTF_SizeUTF8(font, "DO RE MI", &w, &h), 0);
  EXPECT_GT(w, 0);
  // the g children learn to write has one closed bowl, a typewriter's two-storey g has two
  EXPECT_EQ(enclosedHoles(font, "g"), 1);
  EXPECT_EQ(enclosedHoles(font, "B"), 2); // and the count itself works
  TTF_CloseFont(font);
}

} // namespace

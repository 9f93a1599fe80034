// Replays the corpora of the image, sound, font and manifest fuzz targets (tests/fuzz/*) through
// the checks those targets run, so the ordinary build and the sanitizer build guard against what
// they found; and the pack's own font, whole and cut short, through the font loader.
#include "fuzz/audio/AudioInput.h"
#include "fuzz/font/FontInput.h"
#include "fuzz/image/ImageInput.h"
#include "fuzz/manifest/ManifestInput.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One corpus file held in memory. The bytes sit in a std::string, which carries zero bytes as well
// as text, and the name is both the sort key and the label of a failed check.
struct Input {
  std::string name;
  std::string bytes;
};

// Binary mode keeps line endings as they are on disk. A path that cannot be opened gives an empty
// string, because the iterator over an unopened stream is already at its end.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every file of tests/fuzz/`folder`, by name.
std::vector<Input> corpus(const std::string& folder) {
  std::vector<Input> out;
  // With the error code a folder that cannot be opened yields no entries instead of throwing, so
  // callers check the number of files themselves.
  std::error_code ec;
  for (const auto& e :
       fs::directory_iterator(fs::path(PIPIT_SOURCE_DIR) / "tests/fuzz" / folder, ec))
    if (e.is_regular_file()) out.push_back({e.path().filename().string(), readFile(e.path())});
  // Directory order is unspecified; sorting replays the files in the same order on every machine.
  std::sort(out.begin(), out.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
  return out;
}

std::string scratch(const std::string& name) {
  std::string dir = ::testing::TempDir() + "pipit_readers_" + name;
  // Clears what an earlier run left behind: a test that stops at an ASSERT never reaches its own
  // remove_all.
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Lines logged while alive are dropped (the corpora are full of files the readers refuse).
struct Quiet {
  Quiet() {
    eng::setLogSink([](eng::LogLevel, const char*, const std::string&) {});
  }
  // Runs on an early return from an ASSERT too, so the dropping sink does not outlast the test.
  ~Quiet() { eng::setLogSink(nullptr); }
};

TEST(ReaderCorpusReplay, ImagesDecodeWithinTheLimitsTheSameOnAWorkerOrNotAtAll) {
  auto inputs = corpus("image/corpus");
  // Without this an empty folder would pass, since the loop below would check nothing.
  ASSERT_GE(inputs.size(), 5u) << "the image corpus is missing";
  Quiet quiet;
  // The baseline is taken before the first decode and compared after the last.
  long live = eng::Ref::liveCount();
  for (const Input& in : inputs)
    EXPECT_EQ(fuzz::checkImage(in.bytes), "") << in.name;
  // References still waiting in the pool count as live, so it is drained before the comparison.
  eng::ReleasePool::instance().drain();
  EXPECT_EQ(eng::Ref::liveCount(), live);
  // The real images decode; the lying and broken ones do not.
  for (const char* name : {"particle_star.png", "palette.png", "grey-alpha.png"}) {
    auto it = std::find_if(inputs.begin(), inputs.end(),
                           [&](const Input& in) { return in.name == name; });
    // Has to be an ASSERT, as the iterator is dereferenced on the next line.
    ASSERT_NE(it, inputs.end()) << name;
    eng::DecodedImage d = eng::decodeImage({it->bytes.begin(), it->bytes.end()});
    EXPECT_NE(d.surface, nullptr) << name << ": " << d.why;
    // The decoded surface belongs to the caller and is freed here; a refused image gives null and
    // leaves nothing to free.
    if (d.surface) SDL_FreeSurface(d.surface);
  }
  for (const char* name : {"lie-20000.png", "lie-within.png", "cut.png", "not-png.bmp"}) {
    auto it = std::find_if(inputs.begin(), inputs.end(),
                           [&](const Input& in) { return in.name == name; });
    ASSERT_NE(it, inputs.end()) << name;
    EXPECT_EQ(eng::decodeImage({it->bytes.begin(), it->bytes.end()}).surface, nullptr) << name;
  }
}

TEST(ReaderCorpusReplay, SoundsReadThroughAndRewindOrAreRefusedWithAReason) {
  Quiet quiet;
  // The first element spells out std::pair because the list's type is deduced from it; the second
  // is then converted to that type.
  for (auto [folder, kind] :
       {std::pair{"audio/mp3", fuzz::AudioKind::Mp3}, {"audio/wav", fuzz::AudioKind::Wav}}) {
    auto inputs = corpus(folder);
    ASSERT_GE(inputs.size(), 3u) << folder << " is missing";
    for (const Input& in : inputs)
      EXPECT_EQ(fuzz::checkAudio(in.bytes, kind), "") << folder << "/" << in.name;
  }
}

TEST(ReaderCorpusReplay, FontsOpenOrGiveOneAssetErrorAndThePacksFontDrawsEvenCutShort) {
  Quiet quiet;
  std::string dir = scratch("font");
  auto inputs = corpus("font/corpus");
  ASSERT_GE(inputs.size(), 2u) << "the font corpus is missing";
  std::string font = readFile(fs::path(PIPIT_ASSET_DIR) / "Courier Prime Sans Bold.ttf");
  // Makes sure the 4096-byte piece below is really shorter than the font.
  ASSERT_GT(font.size(), 4096u);
  // Whole, half, 4096 bytes and 12 bytes: each piece joins the corpus files and passes through the
  // same check.
  for (size_t cut : {font.size(), font.size() / 2, size_t(4096), size_t(12)})
    inputs.push_back({"pack font, " + std::to_string(cut) + " bytes", font.substr(0, cut)});
  for (const Input& in : inputs)
    EXPECT_EQ(fuzz::checkFont(in.bytes, dir), "") << in.name;
  fs::remove_all(dir);
}

TEST(ReaderCorpusReplay, ManifestsLoadOrListTheirErrors) {
  std::string dir = scratch("manifest");
  auto inputs = corpus("manifest/corpus");
  ASSERT_GE(inputs.size(), 3u) << "the manifest corpus is missing";
  for (const Input& in : inputs)
    EXPECT_EQ(fuzz::checkManifest(in.bytes, dir), "") << in.name;
  fs::remove_all(dir);
}

} // namespace

// The asset pack is reproducible: a file of each kind keeps its pinned SHA-256 digest, and the
// generator run again, on another number of threads, writes every file of the pack byte for byte.
#include "tools/assetgen/Random.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string kPack = PIPIT_ASSET_DIR;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string sha256(const std::string& bytes) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), md, &size, EVP_sha256(), nullptr)) return "";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", md[i]);
    hex += two;
  }
  return hex;
}

// The pack's own files: everything but the build's stamp.
std::set<std::string> packFiles(const fs::path& dir) {
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
      files.insert(entry.path().filename().string());
  return files;
}

// The seed hash is FNV-1a as published, whatever the compiler or library.
TEST(PackDigest, TheSeedIsTheFnv1aOfTheFileName) {
  static_assert(assetgen::Random::seedOf("") == 0x811c9dc5u);
  EXPECT_EQ(assetgen::Random::seedOf("a"), 0xe40c292cu);
  EXPECT_EQ(assetgen::Random::seedOf("foobar"), 0xbf9cf968u);
}

// Scenes scattered from the random stream, noise in sounds, a skeleton's three files and a
// particle file. The bytes also follow Cairo, zlib, LAME and the fonts: after a deliberate change
// of one of them, the failures print the new digests to pin.
TEST(PackDigest, FilesOfEveryKindKeepTheirDigest) {
  struct Pinned {
    const char* file;
    const char* sha256;
  };
  const Pinned pinned[] = {
      {"mainbg.png", "9830eae7c3b167de8e9a639870138b75c01da11799eb7ac11d0d27d7576fc024"},
      {"snowmanbg.png", "0cd5f9045a79a8ad104bf382d350596d6dd45019f612e20d3267a4bf4130dade"},
      {"effect_clap_1.mp3", "c952dcfa886fb25f1768ba268d0e80616d5c0a0733882541f7a0495660984004"},
      {"Drum_key7.mp3", "2371ed674c9c8c32070b19613be69834c9dca9f0330a2367aeb5d7bf3d9f3c9c"},
      {"Rabbit.json", "1701cd4fc6da157aa4d8020b4a5ddf29563bc32c0d9c67fe7e8c9e8171f83adc"},
      {"Rabbit.atlas", "f2772bf5847bf575f2103035c15cfac4d5385fb4149409e81f3f77e181a8171d"},
      {"Rabbit.png", "a69af810016dfb8a44a0780701d2cd204367dcdc0cf5327614154e9745e66ceb"},
      {"Letter_Tap.plist", "c4b01adc93826b2804c7dac303e0d5af89266e17aa0525c0ea7b7de1018b8963"},
  };
  for (const Pinned& p : pinned) {
    const fs::path path = kPack + "/" + p.file;
    ASSERT_TRUE(fs::exists(path)) << path;
    EXPECT_EQ(sha256(readFile(path)), p.sha256) << p.file;
  }
}

// A second run of the generator (the one beside this test in the build tree) into a fresh folder,
// on two threads rather than the build's count, agrees with the pack file for file.
TEST(PackDigest, ASecondRunWritesThePackByteForByte) {
  const fs::path out =
      fs::temp_directory_path() / ("pipit-test-digest-" + std::to_string(::getpid()));
  fs::remove_all(out);
  const std::string command = "./assetgen --jobs 2 --manifest '" + std::string(PIPIT_SOURCE_DIR) +
                              "/assets/manifest' --out '" + out.string() + "' >'" + out.string() +
                              ".log' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << readFile(out.string() + ".log");
  const std::set<std::string> want = packFiles(kPack), got = packFiles(out);
  EXPECT_EQ(got, want);
  for (const std::string& file : want) {
    if (!got.count(file)) continue;
    EXPECT_TRUE(readFile(out / file) == readFile(fs::path(kPack) / file))
        << file << " differs between the two runs";
  }
  fs::remove_all(out);
  fs::remove(out.string() + ".log");
}

} // namespace

// Shared set-up of the render tests: a small software renderer, test images written as PNG into
// a temporary search path, an asset_error counter and a leak check.
#pragma once

#include "engine/core/Files.h"
#include "engine/core/Ref.h"
#include "engine/core/Trace.h"
#include "engine/nodes/FontCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace rendertest {

using eng::Color4B;

constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
inline const std::string kFont =
    "/usr/share/fonts/opentype/courier-prime/Courier Prime Sans Bold.otf";

// An RGBA image read back from the renderer, top row first.
struct Image {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  Color4B at(int x, int y) const { // x right, y down from the top row
    const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

class RenderTest : public ::testing::Test {
protected:
  void SetUp() override {
    eng::Director::instance().reset();
    char pattern[] = "/tmp/pipit-render-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    eng::files::setSearchPaths({dir_});
    sink_ = eng::trace::addSink([this](const std::string& line) {
      if (line.find("\"ev\":\"asset_error\"") != std::string::npos) ++assetErrors_;
    });
    live_ = eng::Ref::liveCount();
  }
  void TearDown() override {
    eng::Director::instance().reset();
    renderer_.reset();
    eng::ReleasePool::instance().drain();
    eng::TextureCache::instance().clear();
    eng::FontCache::instance().clear();
    eng::trace::removeSink(sink_);
    eng::files::setSearchPaths({});
    EXPECT_EQ(eng::Ref::liveCount(), live_) << "engine objects left alive";
    std::string rm = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(rm.c_str()), 0);
  }

  // A renderer (software unless asked) of w x h pixels showing a design area of dw x dh points.
  // GL falls back to software where there is no EGL: see backendName().
  eng::Renderer& makeRenderer(int w, int h, float dw = 0, float dh = 0,
                              eng::RenderBackendKind kind = eng::RenderBackendKind::Software) {
    eng::RendererConfig config;
    config.backend = kind;
    config.viewWidth = w;
    config.viewHeight = h;
    renderer_ = eng::createRenderer(config);
    EXPECT_TRUE(renderer_);
    renderer_->setDesignSize(dw > 0 ? dw : float(w), dh > 0 ? dh : float(h));
    return *renderer_;
  }

  // Writes a w x h PNG of one colour (or of `fill(x, y)`) and returns its name.
  std::string writeImage(const std::string& name, int w, int h, Color4B color) {
    return writeImage(name, w, h, [color](int, int) { return color; });
  }
  template <class Fill> std::string writeImage(const std::string& name, int w, int h, Fill fill) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        Color4B c = fill(x, y);
        uint8_t* p = static_cast<uint8_t*>(s->pixels) + y * s->pitch + x * 4;
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
      }
    EXPECT_EQ(IMG_SavePNG(s, (dir_ + "/" + name).c_str()), 0);
    SDL_FreeSurface(s);
    return name;
  }
  void writeFile(const std::string& name, const std::string& bytes) {
    FILE* f = fopen((dir_ + "/" + name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }

  // Clears to transparent, visits `root` and reads the screen back.
  Image frame(eng::Node* root) {
    eng::Renderer& r = *renderer_;
    r.beginFrame(kClear);
    if (root) root->visit(r, eng::AffineTransform::identity(), 0);
    r.endFrame();
    return {r.viewWidth(), r.viewHeight(), r.readScreen()};
  }

  std::string dir_;
  std::unique_ptr<eng::Renderer> renderer_;
  int assetErrors_ = 0;

private:
  int sink_ = 0;
  long live_ = 0;
};

} // namespace rendertest

namespace eng {
inline void PrintTo(const Color4B& c, std::ostream* os) {
  *os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
} // namespace eng

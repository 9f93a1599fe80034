// One input through the property-list reader and the particle loader, shared by the libFuzzer
// targets and the corpus replay test. Each check returns "" when the code behaved (a bad input
// may be refused, but only with an error) and otherwise says which promise broke.
//
// Depends on eng_graphics. Inputs above kMaxInput are skipped, so a run never spends its time
// on one huge file.
#pragma once

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/Trace.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Plist.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

constexpr size_t kMaxInput = size_t(1) << 20;
constexpr size_t kMaxDecoded = size_t(1) << 20;

namespace detail {

inline std::string checkDecoders(const std::vector<uint8_t>& bytes) {
  if (!eng::looksCompressed(bytes)) return {};
  auto inflated = eng::inflateBytes(bytes, kMaxDecoded);
  if (inflated && inflated->size() > kMaxDecoded) return "inflateBytes went past its cap";
  return {};
}

inline std::string checkText(std::string_view text) {
  auto decoded = eng::decodeBase64(text, kMaxDecoded);
  if (!decoded) return {};
  if (decoded->size() > kMaxDecoded) return "decodeBase64 went past its cap";
  if (decoded->size() > text.size()) return "decodeBase64 made more bytes than it read";
  return checkDecoders(*decoded);
}

// Reads every value back the way callers do and runs string and data values through the
// decoders, as the particle loader does with an embedded texture.
inline std::string walk(const eng::PlistValue& v, int depth) {
  using Type = eng::PlistValue::Type;
  if (depth > 200) return "a parsed tree nests deeper than the reader allows";
  auto number = v.asNumber();
  auto flag = v.asBool();
  auto text = v.asString();
  switch (v.type()) {
  case Type::Real:
  case Type::Integer:
    if (!number) return "a number element reads back as no number";
    break;
  case Type::Bool:
    if (!flag || !number) return "a <true/>/<false/> reads back as no boolean";
    break;
  case Type::String:
  case Type::Date:
    if (!text) return "a string element reads back as no string";
    if (auto problem = checkText(*text); !problem.empty()) return problem;
    break;
  case Type::Data:
    if (auto problem = checkDecoders(v.data()); !problem.empty()) return problem;
    break;
  case Type::Dict:
    if (v.keys().size() != v.items().size())
      return "a dictionary's keys and values differ in count";
    for (size_t i = 0; i < v.keys().size(); ++i) {
      const eng::PlistValue* found = v.find(v.keys()[i]);
      if (!found) return "a dictionary key is listed but not found";
      // Repeated keys keep one entry, so the first match is the only one.
      if (found != &v.items()[i]) return "a dictionary holds one key twice";
    }
    break;
  default: break;
  }
  if (v.type() != Type::Dict && v.type() != Type::Array && !v.items().empty())
    return "a scalar value has children";
  for (const eng::PlistValue& item : v.items())
    if (auto problem = walk(item, depth + 1); !problem.empty()) return problem;
  return {};
}

} // namespace detail

// The reader on raw bytes, then the decoders on the same bytes.
inline std::string checkPlist(std::string_view bytes) {
  if (bytes.size() > kMaxInput) return {};
  eng::PlistResult parsed = eng::parsePlist(bytes, "fuzz.plist");
  if (!parsed.ok()) {
    if (!parsed.root.isAbsent()) return "a failed parse left a value behind";
  } else if (auto problem = detail::walk(parsed.root, 0); !problem.empty()) {
    return problem;
  }
  if (auto problem = detail::checkText(bytes); !problem.empty()) return problem;
  return detail::checkDecoders(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// The particle loader reads files only, so the bytes go to `path` first. A loaded system is run
// for a second (frame steps, one long stall, a stop) and drawn into `renderer` when given. The
// pool is cut to a few particles: the loader's limits are what is under test, not the speed.
inline std::string checkParticles(std::string_view bytes, const std::string& path,
                                  eng::Renderer* renderer) {
  if (bytes.size() > kMaxInput) return {};
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) return "cannot write " + path;
  } else {
    return "cannot write " + path;
  }
  // Each input is a run of its own: its file may be reported although an earlier one was.
  eng::resetAssetErrors();
  int errors = 0;
  int sink = eng::trace::addSink([&errors](const std::string& line) {
    if (line.find("\"ev\":\"asset_error\"") != std::string::npos) ++errors;
  });
  std::string problem;
  eng::ParticleSystem::purgeDefinitions();
  auto def = eng::ParticleSystem::loadDefinition(path);
  if (!def && errors != 1) problem = eng::format("a refused file gave %d asset errors", errors);
  if (def && errors != 0) problem = "a loaded file also gave an asset error";
  if (def && (def->maxParticles < 0 || def->maxParticles > 100000))
    problem = eng::format("maxParticles %d escaped its limits", def->maxParticles);

  if (def && problem.empty()) {
    eng::RefPtr<eng::ParticleSystem> ps = eng::ParticleSystem::create(path);
    if (!ps || !ps->hasDefinition()) {
      problem = "a definition that loaded made an empty system";
    } else {
      ps->setTotalParticles(std::min(ps->getTotalParticles(), 48));
      const float steps[] = {1.0f / 60, 1.0f / 60, 0.5f, 1.0f / 60, 1.0f / 60, 1.0f / 60};
      for (float dt : steps) {
        ps->update(dt);
        if (ps->getParticleCount() < 0 || ps->getParticleCount() > ps->getTotalParticles())
          problem = eng::format("%d particles live in a pool of %d", ps->getParticleCount(),
                                ps->getTotalParticles());
      }
      for (int i = 0; i < ps->getParticleCount(); ++i)
        (void)ps->getParticle(i);
      if (renderer) {
        renderer->beginFrame({0, 0, 0, 0});
        ps->setPosition(16, 16);
        ps->draw(*renderer, ps->getNodeToParentTransform(), 0);
        renderer->endFrame();
      }
      ps->stopSystem();
      ps->update(2.0f);
      ps->update(2.0f);
    }
  }
  eng::ReleasePool::instance().drain();
  eng::ParticleSystem::purgeDefinitions();
  eng::TextureCache::instance().clear();
  eng::trace::removeSink(sink);
  return problem;
}

} // namespace fuzz

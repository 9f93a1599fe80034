/*
 * Turns one manifest entry into a particle emitter saved as an XML property list. writeParticle
 * checks for a texture, reads the settings with defaults for those left out, and collects key and
 * value pairs in the order they will be written. Values get their type tags at that stage, so the
 * last loop only joins text. The whole document is built in memory before the file is opened, so
 * an entry without a texture leaves an earlier file untouched.
 */
#include "tools/assetgen/Particles.h"

#include "tools/assetgen/Canvas.h"

#include <cstdio>
#include <vector>

namespace assetgen {

namespace {

// Keeps four significant digits and switches to an exponent for large values: 0.33333 becomes
// 0.3333 and 12346 becomes 1.235e+04.
std::string real(double v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.4g", v);
  return buf;
}

} // namespace

bool writeParticle(const Item& item, const std::string& path, std::string& error) {
  if (!item.has("texture")) {
    error = "a particle entry needs texture=";
    return false;
  }
  // Each half has its own default: "5" alone sets x to 5 and leaves y at dy. Text that is not a
  // number becomes 0 through atof, not the default.
  auto pair = [&](const std::string& key, double dx, double dy, double& x, double& y) {
    auto v = splitList(item.str(key), ',');
    x = v.size() > 0 ? std::atof(v[0].c_str()) : dx;
    y = v.size() > 1 ? std::atof(v[1].c_str()) : dy;
  };
  double gx, gy, sx, sy;
  pair("gravity", 0, 0, gx, gy);
  pair("spread", 0, 0, sx, sy);
  Rgba c0 = parseColour(item.str("colour", "#ffffffff"));
  Rgba c1 = parseColour(item.str("colour_end", "#ffffff00"));
  // Only the exact word add selects destination factor 1 below; any other value gets 771.
  bool add = item.str("blend", "alpha") == "add";
  // Cut towards zero when written, so 30.9 gives 30.
  double count = item.number("count", 30);
  double duration = item.number("duration", -1);

  // A vector keeps the pairs in written order. A rate is inserted at index 4, between duration and
  // particleLifespan, so a key added before that point shifts where it lands. The name drops its
  // extension (spark.plist gives spark); without a dot rfind returns npos and the whole name
  // stays. Start size and end rotation vary by 30 percent of their value: size 20 gets a variance
  // of 6.
  std::vector<std::pair<std::string, std::string>> keys = {
      {"configName", "<string>" + item.file.substr(0, item.file.rfind('.')) + "</string>"},
      {"emitterType", "<real>0</real>"},
      {"maxParticles", "<integer>" + std::to_string(static_cast<int>(count)) + "</integer>"},
      {"duration", "<real>" + real(duration) + "</real>"},
      {"particleLifespan", "<real>" + real(item.number("life", 1)) + "</real>"},
      {"particleLifespanVariance", "<real>" + real(item.number("lifevar", 0)) + "</real>"},
      {"angle", "<real>" + real(item.number("angle", 90)) + "</real>"},
      {"angleVariance", "<real>" + real(item.number("anglevar", 0)) + "</real>"},
      {"speed", "<real>" + real(item.number("speed", 100)) + "</real>"},
      {"speedVariance", "<real>" + real(item.number("speedvar", 0)) + "</real>"},
      {"sourcePositionx", "<real>0</real>"},
      {"sourcePositiony", "<real>0</real>"},
      {"sourcePositionVariancex", "<real>" + real(sx) + "</real>"},
      {"sourcePositionVariancey", "<real>" + real(sy) + "</real>"},
      {"gravityx", "<real>" + real(gx) + "</real>"},
      {"gravityy", "<real>" + real(gy) + "</real>"},
      {"radialAcceleration", "<real>0</real>"},
      {"radialAccelVariance", "<real>0</real>"},
      {"tangentialAcceleration", "<real>0</real>"},
      {"tangentialAccelVariance", "<real>0</real>"},
      {"rotationIsDir", "<false/>"},
      {"maxRadius", "<real>0</real>"},
      {"maxRadiusVariance", "<real>0</real>"},
      {"minRadius", "<real>0</real>"},
      {"minRadiusVariance", "<real>0</real>"},
      {"rotatePerSecond", "<real>0</real>"},
      {"rotatePerSecondVariance", "<real>0</real>"},
      {"startParticleSize", "<real>" + real(item.number("size", 20)) + "</real>"},
      {"startParticleSizeVariance", "<real>" + real(item.number("size", 20) * 0.3) + "</real>"},
      {"finishParticleSize", "<real>" + real(item.number("size_end", -1)) + "</real>"},
      {"finishParticleSizeVariance", "<real>0</real>"},
      {"rotationStart", "<real>0</real>"},
      {"rotationStartVariance", "<real>180</real>"},
      {"rotationEnd", "<real>" + real(item.number("spin", 0)) + "</real>"},
      {"rotationEndVariance", "<real>" + real(item.number("spin", 0) * 0.3) + "</real>"},
      {"startColorRed", "<real>" + real(c0.r) + "</real>"},
      {"startColorGreen", "<real>" + real(c0.g) + "</real>"},
      {"startColorBlue", "<real>" + real(c0.b) + "</real>"},
      {"startColorAlpha", "<real>" + real(c0.a) + "</real>"},
      {"startColorVarianceRed", "<real>0.1</real>"},
      {"startColorVarianceGreen", "<real>0.1</real>"},
      {"startColorVarianceBlue", "<real>0.1</real>"},
      {"startColorVarianceAlpha", "<real>0</real>"},
      {"finishColorRed", "<real>" + real(c1.r) + "</real>"},
      {"finishColorGreen", "<real>" + real(c1.g) + "</real>"},
      {"finishColorBlue", "<real>" + real(c1.b) + "</real>"},
      {"finishColorAlpha", "<real>" + real(c1.a) + "</real>"},
      {"finishColorVarianceRed", "<real>0</real>"},
      {"finishColorVarianceGreen", "<real>0</real>"},
      {"finishColorVarianceBlue", "<real>0</real>"},
      {"finishColorVarianceAlpha", "<real>0</real>"},
      {"blendFuncSource", "<integer>770</integer>"},
      {"blendFuncDestination", add ? "<integer>1</integer>" : "<integer>771</integer>"},
      {"positionType", "<integer>0</integer>"},
      {"yCoordFlipped", "<integer>1</integer>"},
      {"textureFileName", "<string>" + item.str("texture") + "</string>"},
  };
  // Bursts name their rate: without it an emitter of duration D only emits count * D / life.
  if (item.has("rate"))
    keys.insert(keys.begin() + 4,
                {"emissionRate", "<real>" + real(item.number("rate", 0)) + "</real>"});

  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [k, v] : keys)
    xml.append("\t<key>").append(k).append("</key>\n\t").append(v).append("\n");
  xml += "</dict>\n</plist>\n";
  // Binary mode keeps the newlines unchanged on Windows too, and an existing file is emptied here.
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  bool ok = std::fwrite(xml.data(), 1, xml.size(), f) == xml.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // because buffered data may reach the disk only now.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) error = "cannot write " + path;
  return ok;
}

} // namespace assetgen

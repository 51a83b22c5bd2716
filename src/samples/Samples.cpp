/*
 * Keeps one table of samples that registration, name lookup and the usage text all read, so a new
 * entry appears in all three. RegisterSamples files each builder under the name SampleScene gives.
 */
#include "samples/Samples.h"

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/SceneManager.h"
#include "samples/SquidSample.h"
#include "samples/TentacleSample.h"
#include "samples/TrafficSample.h"
#include "samples/UiSample.h"

namespace content {
namespace {

struct Sample {
  const char* name;
  // A std::function, so lambdas that fix a theme can sit beside plain builder functions.
  std::function<void(engine::Scene&)> build;
};

// One line per sample; each builder lives next to the piece it shows.
const std::vector<Sample>& AllSamples() {
  // Built on the first call and shared by later ones.
  static const std::vector<Sample> samples = {
      {"squid", BuildSquidSample},
      {"tentacles", BuildTentacleSample},
      {"traffic", [](engine::Scene& s) { BuildTrafficSample(s, Theme::city); }},
      {"traffic-wastes", [](engine::Scene& s) { BuildTrafficSample(s, Theme::dirt); }},
      {"traffic-utopia", [](engine::Scene& s) { BuildTrafficSample(s, Theme::alien); }},
      {"ui", BuildUiSample},
  };
  return samples;
}

}  // namespace

void RegisterSamples(engine::SceneManager& scenes) {
  for (const Sample& s : AllSamples()) scenes.Register(SampleScene(s.name), s.build);
}

std::string SampleScene(const std::string& name) {
  for (const Sample& s : AllSamples()) {
    // The match is exact and case-sensitive: "ui" gives "Sample ui".
    if (name == s.name) return std::string("Sample ") + s.name;
  }
  return {};
}

std::string SampleNames() {
  std::string out;
  for (const Sample& s : AllSamples()) {
    // Adds the separator before every name but the first.
    if (!out.empty()) out += ", ";
    out += s.name;
  }
  return out.empty() ? "(none)" : out;
}

}  // namespace content

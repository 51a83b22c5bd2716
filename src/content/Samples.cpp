/*
 * Keeps one table of named sample scenes and answers from it, so registration, lookup by name and
 * the printed list agree with each other.
 */
#include "content/Samples.h"

#include <functional>
#include <utility>
#include <vector>

#include "content/SquidSample.h"
#include "content/TentacleSample.h"
#include "content/UiSample.h"
#include "engine/core/SceneManager.h"

namespace content {
namespace {

struct Sample {
  const char* name;
  std::function<void(engine::Scene&)> build;
};

// One line per sample; each builder lives next to the piece it shows.
const std::vector<Sample>& AllSamples() {
  // Built on the first call and shared by all three functions below; its order is the order
  // SampleNames prints.
  static const std::vector<Sample> samples = {
      {"squid", BuildSquidSample},
      {"tentacles", BuildTentacleSample},
      {"ui", BuildUiSample},
  };
  return samples;
}

}  // namespace

void RegisterSamples(engine::SceneManager& scenes) {
  for (const Sample& s : AllSamples()) scenes.Register(SampleScene(s.name), s.build);
}

// The scene name is "Sample " plus the table's name, so "ui" gives "Sample ui"; an unknown name
// gives an empty string.
std::string SampleScene(const std::string& name) {
  for (const Sample& s : AllSamples()) {
    if (name == s.name) return std::string("Sample ") + s.name;
  }
  return {};
}

std::string SampleNames() {
  std::string out;
  for (const Sample& s : AllSamples()) {
    if (!out.empty()) out += ", ";
    out += s.name;
  }
  return out.empty() ? "(none)" : out;
}

}  // namespace content

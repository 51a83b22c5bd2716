// Small self-contained scenes that show one piece of the game working (`squid --sample NAME`).
#pragma once

#include <string>

namespace engine {
class SceneManager;
}

namespace content {

/// Registers every sample as a scene named SampleScene(name).
void RegisterSamples(engine::SceneManager& scenes);
/// The scene name of a sample, or empty when there is no such sample.
std::string SampleScene(const std::string& name);
/// The sample names, comma separated, for the usage text.
std::string SampleNames();

}  // namespace content

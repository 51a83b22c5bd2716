// `squid --sample tentacles`: tentacles in the three texture layouts and the skins' colours,
// waving and swinging, one catching a moving float, and a stand-in squid climbing and
// stopping with its eight limbs.
#pragma once

namespace engine {
class Scene;
}

namespace content {

/// Builds the sample into `scene` (its own camera included).
void BuildTentacleSample(engine::Scene& scene);

}  // namespace content

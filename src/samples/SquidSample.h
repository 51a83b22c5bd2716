// `squid --sample squid`: the real squid on the city street, its finger held and lifted on a
// schedule (climbing, stopping dead, climbing on), and a car driven into it while it waits.
#pragma once

namespace engine {
class Scene;
}

namespace content {

/// Builds the sample into `scene` (its own camera, world and catalogue included).
void BuildSquidSample(engine::Scene& scene);

}  // namespace content

/*
 * Applies one action to a whole list of tentacles. Each public function passes a small callback to
 * a shared loop, which looks up the Tentacle on every object and passes over entries that have
 * none.
 */
#include "tentacle/TentacleLimbs.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"

namespace {
template <class F>
void ForEachTentacle(std::span<engine::GameObject* const> tentacles, F&& f) {
  for (engine::GameObject* o : tentacles) {
    if (!o) continue;
    if (Tentacle* t = o->GetComponent<Tentacle>()) f(*t);
  }
}
}  // namespace

void StillTentacles(std::span<engine::GameObject* const> tentacles) {
  ForEachTentacle(tentacles, [](Tentacle& t) {
    // Pivot(), Tip() and Segments() hand out stored pointers without a check, while SetMass()
    // tests validity itself, so an object not set up as a tentacle must be skipped here.
    if (!t.isValid()) return;
    t.Pivot()->SetVelocity({0, 0});
    t.Tip()->SetVelocity({0, 0});
    for (engine::Rigidbody2D* segment : t.Segments()) segment->SetVelocity({0, 0});
  });
}

void ColorTentacles(std::span<engine::GameObject* const> tentacles, engine::Color color) {
  ForEachTentacle(tentacles, [color](Tentacle& t) { t.SetColor(color); });
}

void AnimateTentacles(std::span<engine::GameObject* const> tentacles,
                      Tentacle::Animations animation) {
  ForEachTentacle(tentacles, [animation](Tentacle& t) { t.SetAnimation(animation); });
}

void WeighTentacles(std::span<engine::GameObject* const> tentacles, float mass) {
  ForEachTentacle(tentacles, [mass](Tentacle& t) { t.SetMass(mass); });
}

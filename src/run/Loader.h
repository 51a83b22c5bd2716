// Makes sure the one GameManager exists; every scene carries one, so any scene can open first.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Template.h"

class Loader : public engine::Behaviour {
 public:
  /// The template of the object that carries GameManager.
  engine::Template gameManager;

  /// On creation: make the GameManager, or tell the one that exists it is not new.
  void Awake() override;
};

/*
 * Copies the GameManager's username into the scene's Text at start and on every frame, writing
 * only on a change; without a text or manager it does nothing.
 */
#include "run/Frontend.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "progression/GameManager.h"

void Frontend::Start() {
  ShowName();
}

void Frontend::Update() {
  ShowName();
}

void Frontend::ShowName() {
  engine::ui::Text* text = debugText ? text_.Get(*debugText) : nullptr;
  if (!text || !GameManager::instance) return;
  // Asked every frame, changed about once a session.
  const std::string& name = GameManager::instance->GetUsername();
  if (text->text != name) text->text = name;
}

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
  auto* text = debugText ? debugText->GetComponent<engine::ui::Text>() : nullptr;
  if (text && GameManager::instance) text->text = GameManager::instance->GetUsername();
}

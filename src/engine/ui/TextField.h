// A one-line text entry: SDL text input while it is selected, a blinking caret, Backspace,
// Ctrl+V to paste and a length limit in characters. Reached by fingers, the keys and the
// gamepad like any control; Enter (or A) submits. Main thread only.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class TextField : public Selectable {
 public:
  /// Shows the value and the caret.
  Weak<Text> textComponent;
  /// Shown, dimmed, while the value is empty.
  std::string placeholder;
  /// In characters (UTF-8 code points); longer input is cut.
  int characterLimit = 24;
  /// Enter or the gamepad's A while it is selected.
  UiEvent<const std::string&> onSubmit;

  const std::string& value() const { return value_; }
  void SetValue(std::string_view v);
  /// Adds typed or pasted text: control codes go, and the rest up to the limit.
  void Insert(std::string_view typed);
  /// Removes the last character.
  void Backspace();

  void Update() override;
  void OnDisable() override;
  void OnSubmit() override;
  void OnPointerClick() override;

  static int CountCharacters(std::string_view utf8);

 protected:
  void CatchUp() override;

 private:
  std::string value_;
  bool editing_ = false;
  float blink_ = 0;
  void Show(bool caret);
};

}  // namespace engine::ui

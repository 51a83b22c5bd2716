/*
 * Holds the entry's UTF-8 text in value_ and shows it with the caret. Update runs the editing: it
 * starts and stops SDL text input as the selection changes, passes typed and pasted text to
 * Insert, and finishes with Show. SetValue goes through Insert too, so the character limit and the
 * control-code filter hold for it as well.
 */
#include "engine/ui/TextField.h"

#include <SDL.h>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine::ui {
namespace {
bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}
}  // namespace

int TextField::CountCharacters(std::string_view utf8) {
  int n = 0;
  for (unsigned char c : utf8) n += IsContinuation(c) ? 0 : 1;
  return n;
}

void TextField::SetValue(std::string_view v) {
  value_.clear();
  Insert(v);
}

void TextField::Insert(std::string_view typed) {
  int count = CountCharacters(value_);
  for (std::size_t i = 0; i < typed.size();) {
    const auto lead = static_cast<unsigned char>(typed[i]);
    // The lead byte gives the length: 0xC3 starts two bytes, 0xE2 three. A stray continuation byte
    // gets length 1 and is then dropped as a control code.
    std::size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (i + len > typed.size()) break;  // a character cut short
    const bool control = lead < 0x20 || lead == 0x7F || IsContinuation(lead);
    if (!control) {
      if (count >= characterLimit) break;
      value_.append(typed.substr(i, len));
      ++count;
    }
    i += len;
  }
}

void TextField::Backspace() {
  // Continuation bytes sit at the end, so they go first and the lead byte last: "é" (C3 A9) loses
  // A9 here and C3 below.
  while (!value_.empty() && IsContinuation(static_cast<unsigned char>(value_.back())))
    value_.pop_back();
  if (!value_.empty()) value_.pop_back();
}

void TextField::Update() {
  // A field still being edited must not sleep here, or the step that stops SDL text input would be
  // put off.
  if (!editing_ && OnHiddenCanvas()) {
    Sleep();
    return;
  }
  const bool selected = IsSelected();
  if (selected && !editing_) {
    editing_ = true;
    SDL_StartTextInput();
  } else if (!selected && editing_) {
    editing_ = false;
    SDL_StopTextInput();
  }
  if (editing_) {
    Insert(Input::TypedThisFrame());
    for (int i = Input::KeyPressesThisFrame("Backspace"); i > 0; --i) Backspace();
    if (Input::KeyPressedThisFrame("V") && (SDL_GetModState() & KMOD_CTRL)) {
      if (char* clip = SDL_GetClipboardText()) {
        Insert(clip);
        SDL_free(clip);
      }
    }
    blink_ += Time::unscaledDeltaTime();
    if (blink_ >= 1) blink_ -= 1;
  }
  Show(editing_ && blink_ < 0.5f);
}

void TextField::CatchUp() {
  Show(false);
}

void TextField::OnDisable() {
  if (editing_) SDL_StopTextInput();
  editing_ = false;
  Selectable::OnDisable();
}

void TextField::OnSubmit() {
  onSubmit.Invoke(value_);
}

void TextField::OnPointerClick() {
  Select();
}

void TextField::Show(bool caret) {
  Text* t = textComponent.Get();
  if (!t) return;
  t->text = value_.empty() && !caret ? placeholder : value_ + (caret ? "|" : "");
}

}  // namespace engine::ui

#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/TouchInput.h"

namespace engine {
namespace {
// The statics act on the Input of the running engine.
Input* CurrentInput() {
  Engine* e = Engine::TryCurrent();
  return e ? e->GetService<Input>() : nullptr;
}
constexpr Vector2 kScreenCentre{kReferenceWidth / 2, kReferenceHeight / 2};
// Replayed keys and buttons held as fingers: one of each, apart from any real device.
constexpr std::int64_t kInjectedStandInId = -1;

// A pointer over the letterbox bars counts as at the view's edge, so every point the game
// sees (and a recording keeps) lies on the reference screen.
Vector2 OnScreen(Vector2 p) {
  return {std::clamp(p.x, 0.0f, kReferenceWidth), std::clamp(p.y, 0.0f, kReferenceHeight)};
}

std::optional<NavigationKey> KeyNavigation(SDL_Scancode sc, bool repeat) {
  switch (sc) {
    case SDL_SCANCODE_UP:
      return NavigationKey::Up;
    case SDL_SCANCODE_DOWN:
      return NavigationKey::Down;
    case SDL_SCANCODE_LEFT:
      return NavigationKey::Left;
    case SDL_SCANCODE_RIGHT:
      return NavigationKey::Right;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      // Holding Enter must not press the same button over and over.
      if (repeat) return std::nullopt;
      return NavigationKey::Submit;
    default:
      return std::nullopt;
  }
}

std::optional<NavigationKey> PadNavigation(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return NavigationKey::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return NavigationKey::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return NavigationKey::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return NavigationKey::Right;
    default:
      return std::nullopt;
  }
}

Input* RequireInput(const char* what) {
  Input* in = CurrentInput();
  if (!in) Log::Warning("INPUT", std::string(what) + " ignored: no Input system exists yet");
  return in;
}
}  // namespace

Input::Input() = default;

Input::~Input() {
  if (Engine* e = engine()) e->RemoveSystem(*this);
  for (void* pad : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
}

void Input::SetInterfaceHitTest(std::function<bool(Vector2)> hitTest) {
  hitTest_ = std::move(hitTest);
}

void Input::SetUiHandler(UiInputHandler* handler) {
  ui_ = handler;
}

void Input::HandleSdlEvent(const SDL_Event& e, const ViewportMapping& mapping) {
  if (devicesIgnored_ && e.type != SDL_QUIT) return;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches also arrive as mouse events; the touch events already carry them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
      Push({mouseDown_ ? Raw::Type::Down : Raw::Type::Up, Source::Mouse, 0,
            OnScreen(mapping.WindowToReference(static_cast<float>(e.button.x),
                                               static_cast<float>(e.button.y)))});
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || (!mouseDown_ && !ui_)) break;
      Push({mouseDown_ ? Raw::Type::Move : Raw::Type::Hover, Source::Mouse, 0,
            OnScreen(mapping.WindowToReference(static_cast<float>(e.motion.x),
                                               static_cast<float>(e.motion.y)))});
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // made from the mouse
      const Raw::Type type = e.type == SDL_FINGERDOWN ? Raw::Type::Down
                             : e.type == SDL_FINGERUP ? Raw::Type::Up
                                                      : Raw::Type::Move;
      Push({type, Source::Touch, static_cast<std::int64_t>(e.tfinger.fingerId),
            OnScreen(mapping.NormalizedToReference(e.tfinger.x, e.tfinger.y))});
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Scancode sc = e.key.keysym.scancode;
      const bool down = e.type == SDL_KEYDOWN;
      if (sc == SDL_SCANCODE_SPACE && !e.key.repeat) {
        Push({down ? Raw::Type::Down : Raw::Type::Up, Source::Key, SDL_SCANCODE_SPACE,
              kScreenCentre});
      } else if ((sc == SDL_SCANCODE_ESCAPE || sc == SDL_SCANCODE_AC_BACK) && down &&
                 !e.key.repeat) {
        Push({Raw::Type::Back, Source::Key, sc, {}});
      } else if (down) {
        const std::optional<NavigationKey> key = KeyNavigation(sc, e.key.repeat != 0);
        if (key) {
          Push({Raw::Type::Navigate, Source::Key, sc, {}, *key});
        } else if (!e.key.repeat) {
          Raw pressed{Raw::Type::Key, Source::Key, sc, {}};
          pressed.keyName = SDL_GetKeyName(e.key.keysym.sym);
          Push(pressed);
        }
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      Push({Raw::Type::Up, Source::Pad, e.cdevice.which, kScreenCentre});
      SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which);
      if (pad) {
        std::erase(pads_, static_cast<void*>(pad));
        SDL_GameControllerClose(pad);
      }
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
        Push({e.type == SDL_CONTROLLERBUTTONDOWN ? Raw::Type::Down : Raw::Type::Up, Source::Pad,
              e.cbutton.which, kScreenCentre});
      } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B &&
                 e.type == SDL_CONTROLLERBUTTONDOWN) {
        Push({Raw::Type::Back, Source::Pad, e.cbutton.which, {}});
      } else if (e.type == SDL_CONTROLLERBUTTONDOWN) {
        if (const auto key = PadNavigation(e.cbutton.button))
          Push({Raw::Type::Navigate, Source::Pad, e.cbutton.which, {}, *key});
      }
      break;
    case SDL_WINDOWEVENT:
      // A release outside the window would never arrive; let go of everything.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
          e.window.event == SDL_WINDOWEVENT_MINIMIZED)
        Push({Raw::Type::FocusLost, Source::Key, 0, {}});
      break;
    case SDL_QUIT:
      if (Engine* running = engine()) running->Quit();
      break;
    default:
      break;
  }
}

void Input::ReleaseAll() {
  mouseDown_ = false;
  for (const auto& a : active_) {
    Raw up{Raw::Type::Up, a.source, a.id, a.finger.screenPosition};
    up.cancel = true;
    Push(up);
  }
}

Input::Active* Input::FindActive(Source source, std::int64_t id) {
  for (auto& a : active_) {
    if (a.source == source && a.id == id) return &a;
  }
  return nullptr;
}

int Input::FreeIndex() const {
  for (int i = 0;; ++i) {
    if (std::none_of(active_.begin(), active_.end(),
                     [i](const Active& a) { return a.finger.index == i; }))
      return i;
  }
}

void Input::Tell(const Raw& r) {
  Record rec{Record::Kind::Down, r.position, {}};
  rec.origin = r.source == Source::Key   ? FingerOrigin::Key
               : r.source == Source::Pad ? FingerOrigin::Pad
                                         : FingerOrigin::Pointer;
  switch (r.type) {
    case Raw::Type::Down:
      break;
    case Raw::Type::Move:
      rec.kind = Record::Kind::Move;
      break;
    case Raw::Type::Up:
      rec.kind = Record::Kind::Up;
      rec.cancel = r.cancel;
      // An injected lift without a point leaves the finger where it last was.
      if (r.source == Source::Injected && !r.placed) rec.position = {-1, -1};
      break;
    case Raw::Type::Back:
      rec.kind = Record::Kind::Back;
      break;
    case Raw::Type::Key:
      rec.kind = Record::Kind::Key;
      rec.key = r.keyName;
      break;
    case Raw::Type::Navigate:
      rec.kind = Record::Kind::Navigate;
      rec.navigation = r.key;
      rec.key = NavigationName(r.key);
      break;
    case Raw::Type::Hover:
      rec.kind = Record::Kind::Hover;
      break;
    case Raw::Type::FocusLost:
      rec.kind = Record::Kind::FocusLost;
      break;
  }
  recorder_(rec);
}

void Input::ProcessInput() {
  back_ = false;
  focusLost_ = false;
  keys_.clear();
  const float now = engine() ? static_cast<float>(engine()->time().unscaledTime) : 0.0f;
  std::vector<Raw> events;
  events.swap(queue_);  // handlers may inject; those wait for the next frame
  // A copy: a handler may enable or disable touch inputs.
  const std::vector<TouchInput*> listeners =
      engine() ? engine()->registry<TouchInput>().items() : std::vector<TouchInput*>{};
  auto raise = [&listeners](FingerEvent TouchInput::*event, const Finger& f) {
    for (TouchInput* t : listeners) (t->*event).Invoke(f);
  };
  for (const Raw& r : events) {
    if (recorder_) Tell(r);
    switch (r.type) {
      case Raw::Type::Back:
        back_ = true;
        break;
      case Raw::Type::Key:
        keys_.push_back(r.keyName);
        break;
      case Raw::Type::FocusLost:
        focusLost_ = true;
        break;
      case Raw::Type::Hover:
        if (ui_) ui_->PointerMoved(r.position);
        break;
      case Raw::Type::Navigate:
        if (ui_) ui_->Navigate(r.key);
        break;
      case Raw::Type::Down: {
        if (Active* a = FindActive(r.source, r.id)) {
          a->finger.screenPosition = r.position;  // a repeated press counts as a move
          break;
        }
        // A gamepad's A presses the selected control when there is one.
        if (r.source == Source::Pad && ui_ && ui_->Navigate(NavigationKey::Submit)) break;
        Finger f;
        f.index = FreeIndex();
        f.screenPosition = f.startScreenPosition = r.position;
        f.startedOverUI = hitTest_ ? hitTest_(r.position) : false;
        // Keys and pads stand in for a finger at the centre; only pointing fingers hit controls.
        const bool pointing = r.source != Source::Key && r.source != Source::Pad;
        const bool claimed = pointing && ui_ && ui_->FingerDown(f);
        if (claimed) f.startedOverUI = true;
        active_.push_back({r.source, r.id, f, now, claimed});
        if (!claimed) raise(&TouchInput::onFingerDown, f);
        break;
      }
      case Raw::Type::Move:
        if (Active* a = FindActive(r.source, r.id)) {
          a->finger.screenPosition = r.position;
          if (a->claimed && ui_) ui_->FingerMoved(a->finger);
        }
        break;
      case Raw::Type::Up: {
        Active* a = FindActive(r.source, r.id);
        if (!a) break;
        if (r.source != Source::Injected || r.placed) a->finger.screenPosition = r.position;
        a->finger.age = now - a->downAt;
        const Finger f = a->finger;
        const bool claimed = a->claimed;
        active_.erase(active_.begin() + (a - active_.data()));
        if (!claimed) {
          raise(&TouchInput::onFingerUp, f);
        } else if (ui_) {
          ui_->FingerUp(f, r.cancel);
        }
        break;
      }
    }
  }
  for (auto& a : active_) a.finger.age = now - a.downAt;
  std::vector<Finger> held;
  for (const auto& a : active_) {
    if (!a.claimed) held.push_back(a.finger);
  }
  std::sort(held.begin(), held.end(),
            [](const Finger& a, const Finger& b) { return a.index < b.index; });
  for (const Finger& f : held) raise(&TouchInput::onFingerUpdate, f);
}

bool Input::IsFingerHeld() {
  const Input* in = CurrentInput();
  return in && std::any_of(in->active_.begin(), in->active_.end(),
                           [](const Active& a) { return !a.claimed; });
}

bool Input::BackPressedThisFrame() {
  const Input* in = CurrentInput();
  return in && in->back_;
}

bool Input::FocusLostThisFrame() {
  const Input* in = CurrentInput();
  return in && in->focusLost_;
}

const char* Input::NavigationName(NavigationKey key) {
  switch (key) {
    case NavigationKey::Up:
      return "Up";
    case NavigationKey::Down:
      return "Down";
    case NavigationKey::Left:
      return "Left";
    case NavigationKey::Right:
      return "Right";
    case NavigationKey::Submit:
      return "Return";
  }
  return "Return";
}

bool Input::NavigationFromName(std::string_view name, NavigationKey& key) {
  for (NavigationKey k : {NavigationKey::Up, NavigationKey::Down, NavigationKey::Left,
                          NavigationKey::Right, NavigationKey::Submit}) {
    if (name == NavigationName(k)) {
      key = k;
      return true;
    }
  }
  return false;
}

void Input::InjectNavigation(NavigationKey key) {
  if (Input* in = RequireInput("injected navigation key"))
    in->Push({Raw::Type::Navigate, Source::Injected, 0, {}, key});
}

void Input::InjectFocusLost() {
  if (Input* in = RequireInput("injected focus loss"))
    in->Push({Raw::Type::FocusLost, Source::Injected, 0, {}});
}

std::vector<Finger> Input::Fingers() {
  std::vector<Finger> out;
  if (const Input* in = CurrentInput()) {
    for (const auto& a : in->active_) {
      if (!a.claimed) out.push_back(a.finger);
    }
  }
  std::sort(out.begin(), out.end(),
            [](const Finger& a, const Finger& b) { return a.index < b.index; });
  return out;
}

void Input::InjectFingerDown(Vector2 screen, int id) {
  if (Input* in = RequireInput("injected finger"))
    in->Push({Raw::Type::Down, Source::Injected, id, screen});
}

void Input::InjectFingerMove(Vector2 screen, int id) {
  if (Input* in = RequireInput("injected finger"))
    in->Push({Raw::Type::Move, Source::Injected, id, screen});
}

void Input::InjectFingerUp(int id) {
  if (Input* in = RequireInput("injected finger")) {
    Raw up{Raw::Type::Up, Source::Injected, id, {}};
    up.placed = false;
    in->Push(up);
  }
}

void Input::InjectFingerUp(int id, Vector2 screen, bool cancel) {
  if (Input* in = RequireInput("injected finger")) {
    Raw up{Raw::Type::Up, Source::Injected, id, screen};
    up.cancel = cancel;
    in->Push(up);
  }
}

void Input::InjectStandIn(FingerOrigin origin, bool down) {
  if (Input* in = RequireInput("injected key or button")) {
    const Source source = origin == FingerOrigin::Pad ? Source::Pad : Source::Key;
    in->Push({down ? Raw::Type::Down : Raw::Type::Up, source, kInjectedStandInId, kScreenCentre});
  }
}

void Input::InjectHover(Vector2 screen) {
  if (Input* in = RequireInput("injected pointer"))
    in->Push({Raw::Type::Hover, Source::Injected, 0, screen});
}

bool Input::KeyPressedThisFrame(std::string_view keyName) {
  const Input* in = CurrentInput();
  return in && std::find(in->keys_.begin(), in->keys_.end(), keyName) != in->keys_.end();
}

void Input::InjectKey(std::string_view keyName) {
  if (Input* in = RequireInput("injected key")) {
    Raw pressed{Raw::Type::Key, Source::Injected, 0, {}};
    pressed.keyName = std::string(keyName);
    in->Push(pressed);
  }
}

void Input::InjectBack() {
  if (Input* in = RequireInput("injected back key"))
    in->Push({Raw::Type::Back, Source::Injected, 0, {}});
}

}  // namespace engine

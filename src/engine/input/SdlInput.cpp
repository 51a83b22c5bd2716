// The desktop build's input backend: SDL's events become the Input system's fingers, keys and
// navigation. The only input file that sees SDL.
#include <SDL.h>

#include <algorithm>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/WindowEvent.h"

namespace engine {
namespace {
// Space and the pad's A button have no position of their own, so their presses land at this point.
constexpr Vector2 kScreenCentre{kReferenceWidth / 2, kReferenceHeight / 2};

// A pointer over the letterbox bars counts as at the view's edge, so every point the game
// sees (and a recording keeps) lies on the reference screen.
Vector2 OnScreen(Vector2 p) {
  return {std::clamp(p.x, 0.0f, kReferenceWidth), std::clamp(p.y, 0.0f, kReferenceHeight)};
}

// Arrow repeats pass, so a held arrow keeps moving the selection. An empty result sends
// HandleWindowEvent on to its plain Key branch, where the repeat test stops a held Enter from
// turning up as an ordinary key.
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

// A held D-pad direction gives a single step, because SDL sends no repeats for controller buttons.
// A and B never get this far on a press; HandleWindowEvent takes them first.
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
}  // namespace

// Each branch turns one SDL event into at most one Raw of its own through Push, with pointer
// positions already mapped to the reference screen. The source and id together tell one finger
// from another, so a Down and its Up must carry the same pair.
void Input::HandleWindowEvent(const WindowEvent& event, const ViewportMapping& mapping) {
  const SDL_Event& e = event.sdl;
  // Quit still passes while devices are ignored, so the window can be closed.
  if (devicesIgnored_ && e.type != SDL_QUIT) return;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // Touches also arrive as mouse events; the touch events already carry them.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // Remembered between events, since the motion branch uses it to tell a drag (Move) from a
      // pointer passing over (Hover).
      mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
      Push({mouseDown_ ? Raw::Type::Down : Raw::Type::Up, Source::Mouse, 0,
            OnScreen(mapping.WindowToReference(static_cast<float>(e.button.x),
                                               static_cast<float>(e.button.y)))});
      break;
    case SDL_MOUSEMOTION:
      // With the button up, motion counts only while ui_ is set; otherwise it is dropped here and
      // never reaches the queue.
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
      // SDL gives touch positions as fractions of the window, not pixels, hence a different
      // mapping from the mouse's. The finger id keeps simultaneous touches apart.
      Push({type, Source::Touch, static_cast<std::int64_t>(e.tfinger.fingerId),
            OnScreen(mapping.NormalizedToReference(e.tfinger.x, e.tfinger.y))});
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const SDL_Scancode sc = e.key.keysym.scancode;
      const bool down = e.type == SDL_KEYDOWN;
      // Space plays a finger at the screen centre. Its repeats would be further Downs without an
      // Up, so they fall through to the last branch, which drops them.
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
          // The id is the scancode, the key's physical place, while the name comes from the
          // keycode and so follows the keyboard layout.
          Raw pressed{Raw::Type::Key, Source::Key, sc, {}};
          pressed.keyName = SDL_GetKeyName(e.key.keysym.sym);
          Push(pressed);
        }
      }
      break;
    }
    // The length is tested before the append, so a piece of text is added whole or not at all.
    // With 255 bytes pending, an event's at most 31 bytes can still bring the total to 286.
    case SDL_TEXTINPUT:
      // A text field's own share of input; a name is short, so this never grows far.
      if (typedPending_.size() < 256) typedPending_ += e.text.text;
      break;
    case SDL_CONTROLLERDEVICEADDED:
      // For this event `which` is a device index, while in the removal and button events it is an
      // instance id. The pad must stay open for its button events to arrive.
      if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads_.push_back(pad);
      break;
    case SDL_CONTROLLERDEVICEREMOVED: {
      // A pad unplugged with A held sends no release of its own, so its finger is lifted here,
      // under the same instance id that the button events use.
      Push({Raw::Type::Up, Source::Pad, e.cdevice.which, kScreenCentre});
      SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.cdevice.which);
      if (pad) {
        // Taken off the list before closing, so that CloseDevices cannot close the same handle
        // again.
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
      // Minimising can bring both window events, so FocusLost may be queued twice for a single
      // switch away.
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

// Must run while SDL's controller subsystem is still up, as shutting that down frees the handles.
// The list is emptied, so a second call does nothing.
void Input::CloseDevices() {
  for (void* pad : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
  pads_.clear();
}

}  // namespace engine

/*
 * Gathers input events in a queue and hands them out once a frame. ProcessInput takes the queue,
 * shows each event to the recorder, offers presses and navigation to the interface handler, and
 * passes unclaimed fingers to the TouchInput components. Fingers that are down live in active_
 * from press to release, with a mark for those the interface claimed. The static queries read what
 * the last ProcessInput left behind, and the Inject functions add to the same queue, so their
 * effect shows at the next pass.
 */
#include "engine/input/Input.h"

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

// Callers must test the result: null means the warning is logged and the event is to be dropped.
Input* RequireInput(const char* what) {
  Input* in = CurrentInput();
  if (!in) Log::Warning("INPUT", std::string(what) + " ignored: no Input system exists yet");
  return in;
}
}  // namespace

Input::Input() = default;

Input::~Input() {
  if (Engine* e = engine()) e->RemoveSystem(*this);
  CloseDevices();
}

void Input::SetInterfaceHitTest(std::function<bool(Vector2)> hitTest) {
  hitTest_ = std::move(hitTest);
}

void Input::SetUiHandler(UiInputHandler* handler) {
  ui_ = handler;
}

// Only queues the lifts, so the fingers stay active until the next ProcessInput. Each lift carries
// the finger's last position and is marked cancelled, which tells the interface not to press
// anything.
void Input::ReleaseAll() {
  mouseDown_ = false;
  for (const auto& a : active_) {
    Raw up{Raw::Type::Up, a.source, a.id, a.finger.screenPosition};
    up.cancel = true;
    Push(up);
  }
}

// Source and id are matched together, so touch 0 and injected finger 0 are different fingers. The
// pointer is good only until active_ next grows or shrinks.
Input::Active* Input::FindActive(Source source, std::int64_t id) {
  for (auto& a : active_) {
    if (a.source == source && a.id == id) return &a;
  }
  return nullptr;
}

// Gives the lowest number not in use: with 0 and 2 down, the next finger is 1.
int Input::FreeIndex() const {
  for (int i = 0;; ++i) {
    if (std::none_of(active_.begin(), active_.end(),
                     [i](const Active& a) { return a.finger.index == i; }))
      return i;
  }
}

// Needs a recorder to be set. It runs before the event is acted on, so events that later have no
// effect, such as a move of a finger that is not down, are recorded too.
void Input::Tell(const Raw& r) {
  Record rec{Record::Kind::Down, r.position, {}};
  // Mouse, touch and injected events share the Pointer origin.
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
  typed_.clear();
  // Text that arrived since the last pass becomes this frame's, and the pending string is left
  // empty.
  typed_.swap(typedPending_);
  // Unscaled time keeps finger ages growing while the game is paused by a timeScale of 0.
  const float now = engine() ? static_cast<float>(engine()->time().unscaledTime) : 0.0f;
  // The buffers are kept from frame to frame, so steady input allocates nothing.
  std::vector<Raw>& events = processing_;
  events.clear();
  events.swap(queue_);  // handlers may inject; those wait for the next frame
  // A copy: a handler may enable or disable touch inputs.
  std::vector<TouchInput*>& listeners = listeners_;
  listeners.clear();
  if (engine()) {
    const auto& all = engine()->registry<TouchInput>().items();
    listeners.assign(all.begin(), all.end());
  }
  // The member pointer picks which of a component's finger events to fire.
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
        // Set before the finger is stored, so a claimed finger counts as over the interface even
        // when no hit test is installed.
        if (claimed) f.startedOverUI = true;
        // Stored before the listeners run, so Fingers() and IsFingerHeld() already include it
        // inside onFingerDown.
        active_.push_back({r.source, r.id, f, now, claimed});
        if (!claimed) raise(&TouchInput::onFingerDown, f);
        break;
      }
      case Raw::Type::Move:
        // Unclaimed moves raise nothing here. However many arrive in a frame, listeners get one
        // onFingerUpdate after the loop, with the last position.
        if (Active* a = FindActive(r.source, r.id)) {
          a->finger.screenPosition = r.position;
          if (a->claimed && ui_) ui_->FingerMoved(a->finger);
        }
        break;
      case Raw::Type::Up: {
        Active* a = FindActive(r.source, r.id);
        // A release can have no finger behind it, for example when the interface used the
        // gamepad's press as Submit.
        if (!a) break;
        if (r.source != Source::Injected || r.placed) a->finger.screenPosition = r.position;
        // Both times are frame times, so a press and release delivered in one pass give an age of
        // 0.
        a->finger.age = now - a->downAt;
        // Copied out because the erase below invalidates the pointer. Erasing before the callbacks
        // means listeners no longer find the finger held.
        const Finger f = a->finger;
        const bool claimed = a->claimed;
        active_.erase(active_.begin() + (a - active_.data()));
        if (!claimed) {
          raise(&TouchInput::onFingerUp, f);
        } else if (ui_) {
          // If the handler was detached while it held the finger, the release is dropped and does
          // not fall through to TouchInput.
          ui_->FingerUp(f, r.cancel);
        }
        break;
      }
    }
  }
  for (auto& a : active_) a.finger.age = now - a.downAt;
  // A snapshot, so the loop below does not depend on active_. Fingers pressed in this pass and
  // still down get an update as well; those lifted in it do not.
  std::vector<Finger>& held = held_;
  held.clear();
  for (const auto& a : active_) {
    if (!a.claimed) held.push_back(a.finger);
  }
  // Press order can differ from index order: when finger 0 is lifted and pressed again while 1 is
  // held, it is stored after 1.
  std::sort(held.begin(), held.end(),
            [](const Finger& a, const Finger& b) { return a.index < b.index; });
  for (const Finger& f : held) raise(&TouchInput::onFingerUpdate, f);
}

bool Input::IsFingerHeld() {
  const Input* in = CurrentInput();
  return in && std::any_of(in->active_.begin(), in->active_.end(),
                           [](const Active& a) { return !a.claimed; });
}

// The flag stands until the next ProcessInput clears it, so all callers within a frame get the
// same answer.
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
  // Goes through NavigationName so both directions share one spelling. A new key must be added to
  // this list too, or its name will not be recognised. On failure the caller's key is left
  // untouched.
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
    // Makes the finger end where it last was; the empty position above is not used.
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

// Origins other than Pad count as a key. Key and pad share one id but differ in source, so both
// can be held at once, and both need a matching release.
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

// keys_ has one entry per press, so presses of A, B, A give 2 for "A".
int Input::KeyPressesThisFrame(std::string_view keyName) {
  const Input* in = CurrentInput();
  return in ? static_cast<int>(std::count(in->keys_.begin(), in->keys_.end(), keyName)) : 0;
}

std::string Input::TypedThisFrame() {
  const Input* in = CurrentInput();
  return in ? in->typed_ : std::string();
}

void Input::InjectKey(std::string_view keyName) {
  if (Input* in = RequireInput("injected key")) {
    Raw pressed{Raw::Type::Key, Source::Injected, 0, {}};
    // The event waits in the queue after this call returns, so it needs its own copy of the text.
    pressed.keyName = std::string(keyName);
    in->Push(pressed);
  }
}

// Several back presses in one frame read as one, as ProcessInput keeps a flag and not a count.
void Input::InjectBack() {
  if (Input* in = RequireInput("injected back key"))
    in->Push({Raw::Type::Back, Source::Injected, 0, {}});
}

}  // namespace engine

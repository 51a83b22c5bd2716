#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/core/Template.h"

namespace engine {
namespace {
Engine*& CurrentEngine() {
  static Engine* current = nullptr;
  return current;
}
bool Before(const Behaviour* a, const Behaviour* b, unsigned long long sa, unsigned long long sb) {
  const int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
  return oa != ob ? oa < ob : sa < sb;
}
}  // namespace

Clock RealClock() {
  return [] {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
}

Engine::Engine(Clock clock) : clock_(std::move(clock)), scenes_(*this) {
  previous_ = CurrentEngine();
  CurrentEngine() = this;
  scenes_.Init();
}

Engine::~Engine() {
  // Everything still alive gets its OnDisable/OnDestroy, children with their parents.
  for (auto& o : objects_) {
    if (!o->isDestroyed() && !o->transform().parent()) Destroy(*o);
  }
  ProcessDestroyQueue();
  tasks_.clear();
  systems_.clear();
  while (!services_.empty()) services_.pop_back();
  if (CurrentEngine() == this) CurrentEngine() = previous_;
}

Engine& Engine::Current() {
  return *CurrentEngine();
}
Engine* Engine::TryCurrent() {
  return CurrentEngine();
}

void Engine::AddSystem(System& system) {
  systems_.push_back(&system);
}
void Engine::RemoveSystem(System& system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), &system), systems_.end());
}

GameObject& Engine::CreateObject(std::string name, Transform* parent, int sceneId) {
  int scene = sceneId >= 0 ? sceneId : scenes_.activeScene().id();
  if (parent) scene = parent->gameObject().sceneId();
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), scene));
  GameObject& o = *objects_.back();
  if (parent) o.transform().SetParent(parent, false);
  return o;
}

GameObject* Engine::Find(std::string_view name) const {
  for (const auto& o : objects_) {
    if (!o->isDestroyed() && o->name == name && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

void Engine::RegisterBehaviour(Behaviour& b) {
  b.sequence_ = nextSequence_++;
  addedBehaviours_.push_back(&b);
  if (buildDepth_ > 0) {
    pendingAwake_.push_back(&b);
  } else {
    RefreshBehaviour(b);
  }
}

void Engine::EndBuild() {
  if (--buildDepth_ > 0) return;
  // Awake may build more; it joins this flush.
  for (std::size_t i = 0; i < pendingAwake_.size(); ++i) {
    Behaviour* b = pendingAwake_[i];
    if (!b->destroyed_) RefreshBehaviour(*b);
  }
  pendingAwake_.clear();
}

void Engine::RefreshBehaviour(Behaviour& b) {
  if (b.destroyed_) return;
  GameObject& o = b.gameObject();
  const bool active = o.activeInHierarchy() && !o.isDestroyed();
  if (active && !b.awoken_) {
    b.awoken_ = true;
    b.Awake();
  }
  const bool effective = active && b.awoken_ && b.enabled_ && !b.destroyed_;
  if (effective == b.wasActive_) return;
  b.wasActive_ = effective;
  if (effective) {
    b.OnEnable();
    if (!b.started_ &&
        std::find(pendingStart_.begin(), pendingStart_.end(), &b) == pendingStart_.end())
      pendingStart_.push_back(&b);
  } else {
    b.OnDisable();
  }
}

void Engine::MergeAddedBehaviours() {
  if (addedBehaviours_.empty()) return;
  for (Behaviour* b : addedBehaviours_) {
    if (b->destroyed_) continue;
    auto it = std::upper_bound(behaviours_.begin(), behaviours_.end(), b,
                               [](const Behaviour* x, const Behaviour* y) {
                                 return Before(x, y, x->sequence_, y->sequence_);
                               });
    behaviours_.insert(it, b);
  }
  addedBehaviours_.clear();
}

template <class F>
void Engine::Dispatch(unsigned hook, F&& call) {
  MergeAddedBehaviours();
  // Behaviours added during the pass wait in addedBehaviours_, so the list stays stable.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) {
    Behaviour* b = behaviours_[i];
    if (!(b->hooks_ & hook) || !b->started_ || b->destroyed_ || !b->wasActive_ ||
        b->gameObject().isDestroyed())
      continue;
    call(*b);
  }
}

void Engine::RunStarts() {
  // Starts may create objects whose Starts also run before this frame's Update.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Behaviour* b = pendingStart_[i];
    if (b->destroyed_ || b->started_ || !b->wasActive_ || b->gameObject().isDestroyed()) continue;
    b->started_ = true;
    b->Start();
  }
  // Disabled-before-start behaviours stay queued for their first enable.
  std::erase_if(pendingStart_, [](Behaviour* b) {
    return b->started_ || b->destroyed_ || b->gameObject().isDestroyed();
  });
}

void Engine::StartRoutine(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  auto task = std::make_unique<RoutineTask>(owner.gameObject().LifeToken(), h);
  task->SetOwnerKey(&owner.gameObject());
  if (task->Resume()) tasks_.push_back(std::move(task));
}

void Engine::RunRoutines(bool endOfFrame) {
  const unsigned long long frame = static_cast<unsigned long long>(time_.frameCount);
  const std::size_t count = tasks_.size();  // routines started during the pass wait a frame
  for (std::size_t i = 0; i < count; ++i) {
    RoutineTask* task = tasks_[i].get();
    if (!task || task->finished() || !task->ownerAlive()) continue;
    const RoutineWait& w = task->wait();
    bool ready = false;
    using K = RoutineWait::Kind;
    if (endOfFrame) {
      ready = w.kind == K::EndOfFrame && w.stamp < endOfFramePass_;
    } else if (w.stamp < frame) {
      switch (w.kind) {
        case K::NextFrame:
          ready = true;
          break;
        case K::ScaledTime:
          ready = time_.time >= w.until;
          break;
        case K::UnscaledTime:
          ready = time_.unscaledTime >= w.until;
          break;
        case K::Predicate:
          ready = !w.predicate || w.predicate();
          break;
        case K::Async:
          ready = !w.operation || w.operation->isDone();
          break;
        case K::None:
          ready = true;
          break;
        default:
          break;
      }
    }
    if (ready) tasks_[i]->Resume();
  }
  std::erase_if(tasks_, [](const auto& t) { return t->finished() || !t->ownerAlive(); });
}

void Engine::DispatchOnGUI() {
  Dispatch(kHookOnGUI, [](Behaviour& b) { b.OnGUI(); });
}

void Engine::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  // Mark the subtree now so Find and the dispatcher skip it for the rest of the frame.
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyed_ = true;
    for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
  }
  destroyQueue_.push_back(&object);
}

void Engine::DestroyNow(GameObject& object) {
  // Children first, so a parent's OnDestroy still sees an intact object of its own.
  while (!object.transform().children().empty()) {
    DestroyNow(object.transform().children().back()->gameObject());
  }
  for (auto& c : object.components_) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b || b->destroyed_) continue;
    if (b->wasActive_) {
      b->wasActive_ = false;
      b->OnDisable();
    }
    if (b->awoken_) b->OnDestroy();
    b->destroyed_ = true;
  }
  const void* key = &object;
  std::erase_if(tasks_, [key](const auto& t) { return t->ownerKey() == key; });
  object.transform().SetParent(nullptr, false);
  auto gone = [&object](Behaviour* b) { return &b->gameObject() == &object; };
  std::erase_if(behaviours_, gone);
  std::erase_if(addedBehaviours_, gone);
  std::erase_if(pendingStart_, gone);
  std::erase_if(pendingAwake_, gone);
  auto it = std::find_if(objects_.begin(), objects_.end(),
                         [&object](const auto& p) { return p.get() == &object; });
  if (it != objects_.end()) objects_.erase(it);
}

void Engine::ProcessDestroyQueue() {
  // OnDestroy may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty()) {
    std::vector<GameObject*> batch;
    batch.swap(destroyQueue_);
    for (GameObject* o : batch) {
      // A child queued on its own may already be gone with its parent.
      auto alive = std::any_of(objects_.begin(), objects_.end(),
                               [o](const auto& p) { return p.get() == o; });
      if (alive) DestroyNow(*o);
    }
  }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject& root = object.transform().root().gameObject();
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->sceneId_ = scenes_.persistentScene().id();
    for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
  }
}

void Engine::UnloadScene(int sceneId) {
  for (auto& o : objects_) {
    if (o->sceneId() == sceneId && !o->transform().parent()) Destroy(*o);
  }
  ProcessDestroyQueue();
  std::erase_if(tasks_, [](const auto& t) { return !t->ownerAlive(); });
}

void Engine::RunFrame() {
  Engine* saved = CurrentEngine();
  CurrentEngine() = this;

  const double now = clock_();
  const double raw = firstFrame_ ? 0.0 : std::max(0.0, now - lastClock_);
  firstFrame_ = false;
  lastClock_ = now;
  time_.unscaledDeltaTime = static_cast<float>(raw);
  time_.unscaledTime += raw;
  time_.deltaTime =
      static_cast<float>(std::min<double>(raw, time_.maximumDeltaTime)) * time_.timeScale;
  time_.time += time_.deltaTime;

  time_.fixedAccumulator += time_.deltaTime;
  const double fixed = time_.fixedDeltaTime;
  while (fixed > 0 && time_.fixedAccumulator + 1e-9 >= fixed) {
    time_.fixedAccumulator -= fixed;
    time_.fixedTime += fixed;
    time_.inFixedStep = true;
    Dispatch(kHookFixedUpdate, [](Behaviour& b) { b.FixedUpdate(); });
    for (System* s : systems_) s->FixedStep(static_cast<float>(fixed));
    time_.inFixedStep = false;
  }

  for (System* s : systems_) s->ProcessInput();
  MergeAddedBehaviours();
  RunStarts();
  Dispatch(kHookUpdate, [](Behaviour& b) { b.Update(); });
  RunRoutines(false);
  Dispatch(kHookLateUpdate, [](Behaviour& b) { b.LateUpdate(); });
  for (System* s : systems_) s->Render();
  ++endOfFramePass_;
  RunRoutines(true);
  ProcessDestroyQueue();
  for (System* s : systems_) s->EndOfFrame();
  scenes_.EndOfFrame();
  ++time_.frameCount;

  CurrentEngine() = saved ? saved : this;
}

void Engine::Run(int maxFrames) {
  for (int n = 0; !quit_ && (maxFrames < 0 || n < maxFrames); ++n) RunFrame();
}

// ---- free functions and small members that need the engine ----

void Destroy(GameObject* object) {
  if (object) object->engine().Destroy(*object);
}

void DontDestroyOnLoad(GameObject& object) {
  object.engine().DontDestroyOnLoad(object);
}

GameObject* Instantiate(const Template& tmpl, Vector3 position, float rotation, Transform* parent) {
  Engine& e = Engine::Current();
  e.BeginBuild();
  GameObject& o = e.CreateObject(tmpl.name, parent);
  o.transform().SetPosition(position);
  o.transform().SetRotation(rotation);
  if (tmpl.build) tmpl.build(o);
  e.EndBuild();
  return &o;
}

GameObject& Scene::CreateObject(std::string objectName, Transform* parent) {
  return engine_.CreateObject(std::move(objectName), parent, id_);
}

}  // namespace engine

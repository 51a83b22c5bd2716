#include "engine/core/Engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Assert.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Template.h"
#include "engine/core/ThreadPool.h"

namespace engine {
namespace {
// Live engines, oldest first, and the one whose frame is running. Only the static facades
// read these; everything else reaches its engine through its object.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> live;
  return live;
}
Engine*& RunningEngine() {
  static Engine* running = nullptr;
  return running;
}
// Order among behaviours: execution order (kept at registration), then creation.
bool Before(int oa, unsigned long long sa, int ob, unsigned long long sb) {
  return oa != ob ? oa < ob : sa < sb;
}
// Objects made by OnDestroy while the engine closes are destroyed too, a few rounds at most.
constexpr int kClosingRounds = 8;

struct Held {
  Behaviour* receiver;
  std::function<void(Behaviour&)> call;
};
}  // namespace

struct EngineContext::Impl {
  std::unique_ptr<Executor> executor_;
  std::vector<System*> systems_;
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Behaviour*> behaviours_;  // sorted by (ExecutionOrder, sequence)
  // Bumped whenever behaviours_ changes, so a pass notices changes made under it.
  unsigned long long behavioursVersion_ = 0;
  // Per hook, in behaviours_'s order, the behaviours overriding it: most behaviours override one
  // or two hooks, and a pass walks only its own. Kept in step as behaviours come and go (merged
  // and swept like behaviours_), not made again from the whole list; each has a spare buffer
  // of its own to merge into.
  std::array<std::vector<Behaviour*>, 4> hookLists_;
  std::array<std::vector<Behaviour*>, 4> hookSpares_;
  std::vector<Behaviour*> addedBehaviours_;
  std::vector<Behaviour*> pendingAwake_;
  std::vector<Behaviour*> pendingStart_;
  std::vector<Held> held_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<std::unique_ptr<RoutineTask>> tasks_;
  // Released by ~Engine after every object, last added first.
  std::vector<std::pair<std::size_t, std::shared_ptr<void>>> services_;
  std::vector<std::unique_ptr<RegistryBase>> registries_;  // by type key
  // Room kept between frames so steady play's merges and destructions do not allocate. Each is
  // moved out while in use, so a nested use simply starts empty.
  std::vector<Behaviour*> merged_;
  std::vector<GameObject*> marking_, dying_, batch_;
  std::vector<Transform*> parents_;
  std::vector<std::unique_ptr<GameObject>> doomed_;
};

Clock RealClock() {
  return [] {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  };
}

EngineContext::EngineContext() : impl_(std::make_unique<Impl>()), scenes_(*this) {}

EngineContext::~EngineContext() = default;

Engine& EngineContext::self() {
  return static_cast<Engine&>(*this);
}

Engine::Engine(Clock clock) : clock_(std::move(clock)) {
  random_.generator = Random::StartingGenerator();
  LiveEngines().push_back(this);
  scenes_.Init();
}

Engine::~Engine() {
  Engine* const savedRunning = RunningEngine();
  RunningEngine() = this;  // hooks run below still see this engine through the facades
  // Background work first: running jobs finish, queued ones are dropped.
  impl_->executor_.reset();
  // Everything still alive gets its OnDisable/OnDestroy, children with their parents.
  for (int round = 0; round < kClosingRounds && !impl_->objects_.empty(); ++round) {
    for (auto& o : impl_->objects_) {
      if (!o->isDestroyed() && !o->transform().parent()) Destroy(*o);
    }
    ProcessDestroyQueue();
  }
  if (!impl_->objects_.empty()) {
    Log::Error("ENGINE", "objects were still being made while the engine closed; check OnDestroy");
    // Nothing may outlive its engine: delete the rest without their hooks.
    while (!impl_->objects_.empty()) impl_->objects_.pop_back();
  }
  impl_->tasks_.clear();
  impl_->held_.clear();
  for (System* s : impl_->systems_) s->engine_ = nullptr;
  impl_->systems_.clear();
  while (!impl_->services_.empty()) impl_->services_.pop_back();
  impl_->registries_.clear();
  std::erase(LiveEngines(), this);
  RunningEngine() = savedRunning == this ? nullptr : savedRunning;
}

Engine& Engine::Current() {
  Engine* e = TryCurrent();
  ENGINE_ASSERT(e, "ENGINE", "a static engine facade was used with no engine alive");
  return *e;
}

Engine* Engine::TryCurrent() {
  if (Engine* running = RunningEngine()) return running;
  return LiveEngines().empty() ? nullptr : LiveEngines().back();
}

void Engine::AddSystem(System& system) {
  if (!ENGINE_ASSERT(!system.engine_ || system.engine_ == this, "ENGINE",
                     "a system was added to a second engine; make one per engine"))
    return;
  if (system.engine_ == this) return;
  system.engine_ = this;
  auto& systems = impl_->systems_;
  const auto after =
      std::upper_bound(systems.begin(), systems.end(), system.phase(),
                       [](SystemPhase p, const System* s) { return p < s->phase(); });
  systems.insert(after, &system);
}

const std::vector<std::unique_ptr<GameObject>>& EngineContext::objects() const {
  return impl_->objects_;
}

std::size_t Engine::routineCount() const {
  return impl_->tasks_.size();
}

std::size_t EngineContext::NextTypeKey() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

void* EngineContext::FindService(std::size_t type) const {
  for (const auto& [t, ptr] : impl_->services_) {
    if (t == type) return ptr.get();
  }
  return nullptr;
}

void EngineContext::StoreService(std::size_t type, std::shared_ptr<void> service, System* system) {
  impl_->services_.emplace_back(type, std::move(service));
  if (system) self().AddSystem(*system);
}

RegistryBase* EngineContext::FindRegistry(std::size_t type) const {
  return type < impl_->registries_.size() ? impl_->registries_[type].get() : nullptr;
}

RegistryBase& EngineContext::StoreRegistry(std::size_t type,
                                           std::unique_ptr<RegistryBase> registry) {
  if (type >= impl_->registries_.size()) impl_->registries_.resize(type + 1);
  return *(impl_->registries_[type] = std::move(registry));
}

void Engine::RemoveSystem(System& system) {
  if (system.engine_ != this) return;
  system.engine_ = nullptr;
  std::erase(impl_->systems_, &system);
}

Executor& EngineContext::executor() {
  if (!impl_->executor_) impl_->executor_ = std::make_unique<ThreadPool>();
  return *impl_->executor_;
}

void EngineContext::SetExecutor(std::unique_ptr<Executor> executor) {
  impl_->executor_ = std::move(executor);
}

GameObject& EngineContext::CreateObject(std::string name, Transform* parent, int sceneId) {
  int scene = sceneId >= 0 ? sceneId : scenes_.activeScene().id();
  if (parent) scene = parent->gameObject().sceneId();
  impl_->objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), scene));
  GameObject& o = *impl_->objects_.back();
  if (parent) o.transform().SetParent(parent, false);
  return o;
}

GameObject* EngineContext::Find(std::string_view name) const {
  for (const auto& o : impl_->objects_) {
    if (!o->isDestroyed() && o->name == name && o->activeInHierarchy()) return o.get();
  }
  return nullptr;
}

void EngineContext::RegisterBehaviour(Behaviour& b) {
  b.sequence_ = nextSequence_++;
  b.order_ = b.ExecutionOrder();
  impl_->addedBehaviours_.push_back(&b);
  if (buildDepth_ > 0) {
    impl_->pendingAwake_.push_back(&b);
  } else {
    RefreshBehaviour(b);
  }
}

void EngineContext::EndBuild() {
  if (!ENGINE_ASSERT(buildDepth_ > 0, "ENGINE", "EndBuild without a matching BeginBuild")) return;
  if (--buildDepth_ > 0) return;
  // Awake may build more; it joins this flush.
  for (std::size_t i = 0; i < impl_->pendingAwake_.size(); ++i) {
    Behaviour* b = impl_->pendingAwake_[i];
    if (!b->destroyed_) RefreshBehaviour(*b);
  }
  impl_->pendingAwake_.clear();
}

void EngineContext::RefreshBehaviour(Behaviour& b) {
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
    if (!b.started_ && !b.queuedForStart_) {
      b.queuedForStart_ = true;
      impl_->pendingStart_.push_back(&b);
    }
  } else {
    b.OnDisable();
  }
}

void Engine::MergeAddedBehaviours() {
  if (impl_->addedBehaviours_.empty()) return;
  std::erase_if(impl_->addedBehaviours_, [](const Behaviour* b) { return b->destroyed_; });
  auto before = [](const Behaviour* x, const Behaviour* y) {
    return Before(x->order_, x->sequence_, y->order_, y->sequence_);
  };
  // One sort of the newcomers and one merge, so a frame that makes thousands stays cheap. The
  // order is total (sequences are unique), so neither needs the stable versions' buffers.
  std::sort(impl_->addedBehaviours_.begin(), impl_->addedBehaviours_.end(), before);
  // The newcomers that `joins` takes, merged into `list` through `spare`. With room to spare:
  // the two trade places each merge, and each would otherwise grow again with every behaviour
  // the world gains.
  const auto mergeInto = [&](std::vector<Behaviour*>& list, std::vector<Behaviour*>& spare,
                             auto joins) {
    spare.clear();
    const std::size_t need = list.size() + impl_->addedBehaviours_.size();
    if (spare.capacity() < need) spare.reserve(need + need / 2);
    std::size_t kept = 0;
    for (Behaviour* b : impl_->addedBehaviours_) {
      if (!joins(b)) continue;
      while (kept < list.size() && before(list[kept], b)) spare.push_back(list[kept++]);
      spare.push_back(b);
    }
    if (spare.size() == kept) return;  // none of the newcomers joins
    spare.insert(spare.end(), list.begin() + static_cast<std::ptrdiff_t>(kept), list.end());
    list.swap(spare);
  };
  for (std::size_t slot = 0; slot < impl_->hookLists_.size(); ++slot) {
    const unsigned hook = 1u << slot;
    mergeInto(impl_->hookLists_[slot], impl_->hookSpares_[slot],
              [hook](const Behaviour* b) { return (b->hooks_ & hook) != 0; });
  }
  mergeInto(impl_->behaviours_, impl_->merged_, [](const Behaviour*) { return true; });
  impl_->addedBehaviours_.clear();
  ++impl_->behavioursVersion_;
}

template <class F>
void Engine::Dispatch(unsigned hook, F&& call) {
  MergeAddedBehaviours();
  // Behaviours added during the pass wait in impl_->addedBehaviours_, so the list stays stable
  // unless a hook destroys objects itself.
  const auto slot = static_cast<std::size_t>(std::countr_zero(hook));
  if (!ENGINE_ASSERT(slot < impl_->hookLists_.size(), "ENGINE", "a hook without a list")) return;
  const std::vector<Behaviour*>& list = impl_->hookLists_[slot];
  unsigned long long version = impl_->behavioursVersion_;
  const auto runs = [hook](const Behaviour* b) {
    return (b->hooks_ & ~b->paused_ & hook) && b->started_ && !b->destroyed_ && b->wasActive_ &&
           !b->gameObject().isDestroyed();
  };
  for (std::size_t k = 0; k < list.size(); ++k) {
    Behaviour* b = list[k];
    if (!runs(b)) continue;
    const int order = b->order_;
    const unsigned long long sequence = b->sequence_;
    call(*b);
    if (impl_->behavioursVersion_ != version) {
      // The behaviours changed under the pass (a hook ran a destruction itself): on by place,
      // with the first behaviour after the one that ran.
      version = impl_->behavioursVersion_;
      const auto next = std::upper_bound(list.begin(), list.end(), b,
                                         [order, sequence](const Behaviour*, const Behaviour* x) {
                                           return Before(order, sequence, x->order_, x->sequence_);
                                         });
      k = static_cast<std::size_t>(next - list.begin()) - 1;  // the loop's ++k comes next
    }
  }
}

void Engine::RunStarts() {
  MergeAddedBehaviours();
  if (impl_->pendingStart_.empty()) return;
  // Starts follow the execution order like every other hook. Those queued by a Start run in
  // this pass too, in a round of their own after the ones already waiting.
  auto before = [](const Behaviour* x, const Behaviour* y) {
    return Before(x->order_, x->sequence_, y->order_, y->sequence_);
  };
  for (std::size_t round = 0, i = 0; round < impl_->pendingStart_.size(); round = i) {
    std::sort(impl_->pendingStart_.begin() + static_cast<std::ptrdiff_t>(round),
              impl_->pendingStart_.end(), before);
    for (const std::size_t end = impl_->pendingStart_.size(); i < end; ++i)
      RunStart(*impl_->pendingStart_[i]);
  }
  // Disabled-before-start behaviours are queued again by their next enable.
  std::erase_if(impl_->pendingStart_, [](Behaviour* b) {
    const bool done =
        b->started_ || b->destroyed_ || b->gameObject().isDestroyed() || !b->wasActive_;
    if (done) b->queuedForStart_ = false;
    return done;
  });
}

void Engine::RunStart(Behaviour& b) {
  if (b.destroyed_ || b.gameObject().isDestroyed()) return;
  if (!ENGINE_ASSERT(!b.started_, "ENGINE", "a behaviour was queued to start twice")) return;
  if (!b.wasActive_) {
    // Disabled before its first frame: it waits for its next enable, held callbacks dropped.
    if (b.hasHeld_) std::erase_if(impl_->held_, [&b](const Held& h) { return h.receiver == &b; });
    b.hasHeld_ = false;
    return;
  }
  b.started_ = true;
  b.Start();
  if (b.hasHeld_) ReplayHeld(b);
}

Engine::Delivery Engine::DeliveryFor(const Behaviour& receiver) const {
  if (receiver.destroyed_ || receiver.gameObject().isDestroyed() || !receiver.isActiveAndEnabled())
    return Delivery::Never;
  return receiver.started_ ? Delivery::Now : Delivery::Later;
}

void Engine::Hold(Behaviour& receiver, std::function<void(Behaviour&)> call) {
  receiver.hasHeld_ = true;
  impl_->held_.push_back({&receiver, std::move(call)});
}

void Engine::ReplayHeld(Behaviour& b) {
  std::vector<std::function<void(Behaviour&)>> calls;
  std::erase_if(impl_->held_, [&](Held& h) {
    if (h.receiver != &b) return false;
    calls.push_back(std::move(h.call));
    return true;
  });
  b.hasHeld_ = false;
  // Each callback may destroy or disable the receiver; the rest then go unheard.
  for (auto& call : calls) {
    if (b.destroyed_ || b.gameObject().isDestroyed() || !b.isActiveAndEnabled()) break;
    call(b);
  }
}

EngineContext::Census EngineContext::TakeCensus() const {
  Census c;
  c.objects = impl_->objects_.size();
  c.behaviours = impl_->behaviours_.size() + impl_->addedBehaviours_.size();
  for (const auto& r : impl_->registries_) {
    if (r) c.registries.emplace_back(r.get(), r->size());
  }
  std::vector<RegistryBase*> kept;
  for (System* s : impl_->systems_) s->ListRegistries(kept);
  for (RegistryBase* r : kept) c.registries.emplace_back(r, r->size());
  c.blocks = BlockPoolTaken();
  return c;
}

void EngineContext::ReserveRoom(const Census& before, const Census& after, double count) {
  if (!(count > 0)) return;
  const auto more = [count](auto was, auto is) {
    return is > was ? static_cast<std::size_t>(std::ceil(static_cast<double>(is - was) * count))
                    : std::size_t{0};
  };
  const std::size_t objects = more(before.objects, after.objects);
  const std::size_t behaviours = more(before.behaviours, after.behaviours);
  Impl& m = *impl_;
  m.objects_.reserve(m.objects_.size() + objects);
  const std::size_t allBehaviours = m.behaviours_.size() + m.addedBehaviours_.size() + behaviours;
  m.behaviours_.reserve(allBehaviours);
  m.merged_.reserve(allBehaviours);
  for (auto& list : m.hookLists_) list.reserve(allBehaviours);
  for (auto& spare : m.hookSpares_) spare.reserve(allBehaviours);
  // What a frame makes or ends at once is at most the whole room.
  for (auto* list : {&m.addedBehaviours_, &m.pendingAwake_, &m.pendingStart_})
    list->reserve(std::max(list->capacity(), behaviours));
  for (auto* list : {&m.destroyQueue_, &m.marking_, &m.dying_, &m.batch_})
    list->reserve(std::max(list->capacity(), objects));
  m.parents_.reserve(std::max(m.parents_.capacity(), objects));
  m.doomed_.reserve(std::max(m.doomed_.capacity(), objects));
  // Routines come and go with the objects running them (a vehicle's turn, a status line).
  m.tasks_.reserve(m.tasks_.size() + objects);
  for (const auto& [registry, is] : after.registries) {
    std::size_t was = 0;
    for (const auto& [r, n] : before.registries) {
      if (r == registry) was = n;
    }
    // On top of the most it has held: things built ahead and put away (kept bursts) return.
    if (const std::size_t room = more(was, is)) registry->Reserve(registry->peak() + room);
  }
  BlockPoolTally blocks;
  for (std::size_t c = 0; c < blocks.blocks.size(); ++c)
    blocks.blocks[c] = static_cast<long>(more(before.blocks.blocks[c], after.blocks.blocks[c]));
  BlockPoolReserve(blocks);
}

void EngineContext::StartRoutine(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return;
  auto task = std::make_unique<RoutineTask>(owner.gameObject().LifeToken(), h);
  task->SetOwnerKey(&owner.gameObject());
  if (task->Resume()) impl_->tasks_.push_back(std::move(task));
}

void Engine::RunRoutines(bool endOfFrame) {
  const unsigned long long frame = static_cast<unsigned long long>(time_.frameCount);
  const std::size_t count = impl_->tasks_.size();  // routines started during the pass wait a frame
  for (std::size_t i = 0; i < count; ++i) {
    RoutineTask* task = impl_->tasks_[i].get();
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
    if (ready) impl_->tasks_[i]->Resume();
  }
  std::erase_if(impl_->tasks_, [](const auto& t) { return t->finished() || !t->ownerAlive(); });
}

void Engine::DispatchOnGUI() {
  Dispatch(kHookOnGUI, [](Behaviour& b) { b.OnGUI(); });
}

void EngineContext::Destroy(GameObject& object) {
  if (object.destroyed_) return;
  // Mark the subtree now so Find and the dispatcher skip it for the rest of the frame.
  std::vector<GameObject*> stack = std::move(impl_->marking_);
  stack.assign(1, &object);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    o->destroyed_ = true;
    for (Transform* c : o->transform().children()) stack.push_back(&c->gameObject());
  }
  impl_->marking_ = std::move(stack);
  impl_->destroyQueue_.push_back(&object);
}

void Engine::TearDown(GameObject& object, std::vector<GameObject*>& dying) {
  object.destroyed_ = true;
  object.gone_ = true;  // from here on nothing tears it down twice
  auto& children = object.transform_.children_;
  auto tearDownChildren = [&] {
    while (!children.empty()) {
      Transform* child = children.back();
      if (!child->gameObject().gone_) TearDown(child->gameObject(), dying);
      // The child's hooks may have changed the list; it is usually still the last one.
      if (!children.empty() && children.back() == child) {
        children.pop_back();
      } else {
        std::erase(children, child);
      }
      child->parent_ = nullptr;
    }
  };
  // Children first, so a parent's OnDestroy still sees an intact object of its own.
  tearDownChildren();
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
  tearDownChildren();  // made by its own OnDestroy: they go with it
  object.teardownIndex_ = dying.size();
  dying.push_back(&object);
}

void Engine::ProcessDestroyQueue() {
  if (impl_->destroyQueue_.empty()) return;
  std::vector<GameObject*> dying = std::move(impl_->dying_);
  std::vector<GameObject*> batch = std::move(impl_->batch_);
  dying.clear();
  // OnDisable and OnDestroy may destroy more; those join this pass.
  while (!impl_->destroyQueue_.empty()) {
    batch.clear();
    batch.swap(impl_->destroyQueue_);
    // A child queued on its own may already be gone with its parent.
    for (GameObject* o : batch) {
      if (!o->gone_) TearDown(*o, dying);
    }
  }
  Delete(dying);
  batch.clear();
  dying.clear();
  impl_->batch_ = std::move(batch);
  impl_->dying_ = std::move(dying);
}

void Engine::Delete(std::vector<GameObject*>& dying) {
  // Every list is swept once, so destroying n objects costs O(n + live objects), not O(n^2).
  std::vector<Transform*> parents = std::move(impl_->parents_);
  parents.clear();
  for (GameObject* o : dying) {
    if (Transform* p = o->transform_.parent_) parents.push_back(p);
  }
  std::sort(parents.begin(), parents.end());
  parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
  for (Transform* p : parents) {
    std::erase_if(p->children_, [](const Transform* c) { return c->gameObject().gone_; });
  }
  parents.clear();
  impl_->parents_ = std::move(parents);
  for (GameObject* o : dying) o->transform_.parent_ = nullptr;
  // Every behaviour of a dying object goes, even one added to it after its teardown.
  auto gone = [](const Behaviour* b) { return b->gameObject().gone_; };
  std::erase_if(impl_->behaviours_, gone);
  for (std::vector<Behaviour*>& list : impl_->hookLists_) std::erase_if(list, gone);
  ++impl_->behavioursVersion_;
  std::erase_if(impl_->addedBehaviours_, gone);
  std::erase_if(impl_->pendingStart_, gone);
  std::erase_if(impl_->pendingAwake_, gone);
  std::erase_if(impl_->held_, [&gone](const Held& h) { return gone(h.receiver); });
  std::erase_if(impl_->tasks_,
                [](const auto& t) { return static_cast<const GameObject*>(t->ownerKey())->gone_; });
  // Deleted in teardown order, children before parents, as their components expect.
  std::vector<std::unique_ptr<GameObject>> doomed = std::move(impl_->doomed_);
  doomed.clear();
  doomed.resize(dying.size());
  for (auto& p : impl_->objects_) {
    if (p->gone_) doomed[p->teardownIndex_] = std::move(p);
  }
  std::erase_if(impl_->objects_, [](const auto& p) { return !p; });
  for (auto& p : doomed) p.reset();
  doomed.clear();
  impl_->doomed_ = std::move(doomed);
}

void EngineContext::DontDestroyOnLoad(GameObject& object) {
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
  for (auto& o : impl_->objects_) {
    if (o->sceneId() == sceneId && !o->transform().parent()) Destroy(*o);
  }
  ProcessDestroyQueue();
  std::erase_if(impl_->tasks_, [](const auto& t) { return !t->ownerAlive(); });
}

void Engine::RunFrame() {
  if (!ENGINE_ASSERT(!inFrame_, "ENGINE",
                     "RunFrame was called from inside a frame; hooks must not run frames"))
    return;
  inFrame_ = true;
  Engine* const saved = RunningEngine();
  RunningEngine() = this;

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
    RunStarts();
    Dispatch(kHookFixedUpdate, [](Behaviour& b) { b.FixedUpdate(); });
    for (System* s : impl_->systems_) s->FixedStep(static_cast<float>(fixed));
    time_.inFixedStep = false;
  }

  RunStarts();
  for (System* s : impl_->systems_) s->ProcessInput();
  RunStarts();
  Dispatch(kHookUpdate, [](Behaviour& b) { b.Update(); });
  RunRoutines(false);
  Dispatch(kHookLateUpdate, [](Behaviour& b) { b.LateUpdate(); });
  for (System* s : impl_->systems_) s->Render();
  ++endOfFramePass_;
  RunRoutines(true);
  ProcessDestroyQueue();
  for (System* s : impl_->systems_) s->EndOfFrame();
  scenes_.EndOfFrame();
  ++time_.frameCount;

  RunningEngine() = saved;
  inFrame_ = false;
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
  // Built in the parent's engine; without a parent, in the one the facades act on.
  EngineContext* e = parent ? &parent->gameObject().engine() : Engine::TryCurrent();
  if (!ENGINE_ASSERT(e, "ENGINE", "Instantiate('" + tmpl.name + "') with no engine alive"))
    return nullptr;
  e->BeginBuild();
  GameObject& o = e->CreateObject(tmpl.name, parent);
  o.transform().SetPosition(position);
  o.transform().SetRotation(rotation);
  if (tmpl.build) tmpl.build(o);
  e->EndBuild();
  return &o;
}

GameObject& Scene::CreateObject(std::string objectName, Transform* parent) {
  return engine_.CreateObject(std::move(objectName), parent, id_);
}

}  // namespace engine

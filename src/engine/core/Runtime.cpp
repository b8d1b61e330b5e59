// The frame loop and object lifetimes.
#include "engine/core/Runtime.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "engine/assets/AssetSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/TemplateAsset.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderRegistry.h"
#include "engine/store/MemoryStore.h"
#include "engine/ui/UiRegistry.h"

namespace engine {
namespace {
// Every runtime that exists, oldest first: which one a static call means is process-wide by nature.
std::vector<Runtime*> g_live;
// The runtime running a frame or tearing down; it is current even when a newer one exists.
Runtime* g_running = nullptr;
}  // namespace

// Scopes nest: each one remembers the runtime that was running before it and puts it back, so they
// must end in the reverse order of their creation. Guard() opens one inside the one Step() holds,
// and the frame's runtime is still current afterwards.
Runtime::CurrentScope::CurrentScope(Runtime* rt) : previous_(g_running) { g_running = rt; }
Runtime::CurrentScope::~CurrentScope() { g_running = previous_; }

Runtime::Runtime(RuntimeConfig config)
    : config_(std::move(config)),
      render_(std::make_unique<RenderRegistry>()),
      ui_(std::make_unique<UiRegistry>(*this)),
      sound_(std::make_unique<AudioSystem>()) {
    Log::RouteProtobufLog();
    // Listed before the assets and scenes are made, so Current() already finds this runtime if
    // their construction asks for it.
    g_live.push_back(this);
    RegisterEngineComponents(componentTypes_);
    MakeAssets();
    // "Main" takes the first place in scenes_ and the kept scene the second; ProcessSceneLoads()
    // falls back to the front one when the active scene goes.
    activeScene_ = CreateScene("Main");
    auto keep = std::make_unique<Scene>("DontDestroyOnLoad");
    keepAlive_ = keep.get();
    scenes_.push_back(std::move(keep));
}

Runtime::~Runtime() {
    CurrentScope scope(this);
    // Timed work goes first, while the objects it may refer to still exist.
    tasks_.Clear();
    tweens_.KillAll();
    // Tear every scene down now, running OnDestroy, while this runtime is still current.
    for (auto& s : scenes_)
        for (size_t i = 0; i < s->RootCount(); ++i) CallOnDestroy(s->Root(i));
    // Every scene's objects are freed before any Scene is, so a destructor that looks at another
    // scene still finds it.
    for (auto& s : scenes_) s->roots_.clear();
    scenes_.clear();
    // After the scenes: a component's teardown unregisters from what the game holds.
    game_.reset();
    // Exists() answers false from here on, though the members not reset above are destroyed only
    // after this body ends.
    std::erase(g_live, this);
}

Runtime& Runtime::Current() {
    if (g_running) return *g_running;
    if (g_live.empty()) throw std::logic_error("no engine runtime exists");
    return *g_live.back();
}

bool Runtime::HasCurrent() { return g_running || !g_live.empty(); }

// The pointer is only compared, never followed, so it may point to a runtime that is already gone.
bool Runtime::Exists(const Runtime* rt) { return std::find(g_live.begin(), g_live.end(), rt) != g_live.end(); }

void Runtime::MakeAssets() {
    assets_ = std::make_unique<AssetSystem>(config_.assetRoot, &componentTypes_);
    RegisterRenderAssetLoaders(*assets_);
}

// This replaces the whole asset system, so a reference taken earlier from Assets() is dangling
// afterwards. The component types live in the runtime and carry over to the new one.
void Runtime::SetAssetRoot(const std::string& root) {
    config_.assetRoot = root;
    MakeAssets();
}

KeyValueStore& Runtime::Store() {
    // Without an installed store the game gets one in memory, made on first use. The same happens
    // after SetStore() was given null.
    if (!store_) store_ = std::make_unique<MemoryStore>();
    return *store_;
}

void Runtime::SetStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }

void Runtime::SetScreenSize(int w, int h) {
    // Compared before the new size is written, so a backend that reports the same size every frame
    // does not cause a redraw.
    if (w != config_.screenWidth || h != config_.screenHeight) MarkChanged();
    config_.screenWidth = w;
    config_.screenHeight = h;
}

// Runs fn at once. The component must outlive the call, because its name is read after a throw;
// destroying it from its own hook is fine, as DestroyComponent() and DestroyObject() only queue
// it.
void Runtime::Guard(Component* c, const char* hook, const std::function<void()>& fn) {
    // What a hook makes through the engine's static calls lands in the runtime it belongs to.
    CurrentScope scope(this);
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("exception in " + c->DebugName() + "." + hook + ": " + e.what());
    } catch (...) {
        Log::Error("exception in " + c->DebugName() + "." + hook);
    }
}

// ---- frame ----

double Runtime::RealTimeAtGameTime(double gameTime) const {
    if (time_.Paused() || time_.TimeScale() <= 0.0f) return std::numeric_limits<double>::infinity();
    // With real time 10, game time 4 and a scale of 2, game time 7 is reached at 10 + 3 / 2 =
    // 11.5. A game time already past gives the present real time.
    return time_.RealTime() + std::max(0.0, gameTime - time_.GameTime()) / double(time_.TimeScale());
}

void Runtime::WakeAtGameTime(double gameTime) { WakeAt(RealTimeAtGameTime(gameTime)); }

double Runtime::SecondsUntilDue() const {
    const double now = time_.RealTime();
    // Any of these needs a frame at the full rate, whatever times were asked for: the half second
    // after a drawing, a possible change, a running tween, or work still queued.
    if (now - drawnAtTime_ < kAwakeAfterDrawing || maybeLastFrame_ || covered_ || tweens_.ActiveCount() > 0 ||
        !sceneLoads_.empty() || !pendingStart_.empty() || !destroyQueue_.empty())
        return 0.0;
    const double taskMs = tasks_.NextDueMs();
    if (taskMs <= 0.0) return 0.0;
    // The task's time is in game milliseconds and is turned into real seconds before it is
    // compared with the others. If the earliest is 0.1 s away the result is 0.1; if it is 3 s
    // away, the clamp makes it 0.25.
    const double due = std::min({wakeAt_, frameReportAt_, RealTimeAtGameTime(taskMs / 1000.0)});
    return std::clamp(due - now, 0.0, kLongestSleep);
}

void Runtime::Step(double realSeconds) {
    CurrentScope scope(this);
    time_.Advance(realSeconds);
    // Forget the last frame's wishes before any hook runs. WakeAt() only ever lowers the value, so
    // without this an old time would keep the loop awake for good.
    wakeAt_ = std::numeric_limits<double>::infinity();
    if (input_.Poll()) MarkChanged();
    if (backend_) backend_->PollEvents(*this);
    RunHooks(FramePhase::AfterInput);
    RunHooks(FramePhase::UiDispatch);
    // Starts come before updates, so a component started now also gets its first Update in this
    // same frame.
    RunStarts();
    RunUpdates();
    RunHooks(FramePhase::LateUpdate);
    // A step of a timed sequence may set anything a screen shows, fields included.
    if (tasks_.Resume(time_.GameTimeMs(), time_.FrameCount()) > 0) MarkChanged();
    if (tweens_.Advance(time_.DeltaTime(), time_.UnscaledDeltaTime(), time_.FrameCount()) > 0) MarkChanged();
    // Objects are freed only after hooks, updates, tasks and tweens have run, so pointers they
    // hold stay good for the frame. Scene loads come next because an unload expects its objects to
    // be gone.
    FlushDestroyed();
    ProcessSceneLoads();
    RunHooks(FramePhase::Render);
    // Asked after the Render hooks, so that a change they make still counts for this frame.
    const bool changed = WillDraw();
    // Without a window nothing tells whether what may have changed shows: it counts as drawn.
    if (!hidden_ && (backend_ ? backend_->Render(*this, changed) : changed || MayHaveChanged())) {
        // What the drawing itself touched is in this picture.
        drawnAt_ = changes_;
        drawnAtTime_ = time_.RealTime();
        lost_ = false;
        ++framesDrawn_;
    } else {
        // A window looked at every change and found the picture it shows (a change under an opaque
        // panel, say): those changes are in what is shown.
        if (!hidden_ && backend_) drawnAt_ = changes_;
        ++framesSkipped_;
    }
    // Must be read before maybeSeen_ catches up on the next line; the other way round it would
    // always be false.
    maybeLastFrame_ = MayHaveChanged();
    maybeSeen_ = maybeChanges_;
    if (backend_) ReportFrames();
}

void Runtime::ReportFrames() {
    if (time_.RealTime() < frameReportAt_) return;
    // The counters run on for the whole session; the report prints the difference from the totals
    // saved at the last one.
    frameReportAt_ = time_.RealTime() + 60.0;
    Log::Info("frames in the last minute: " + std::to_string(framesDrawn_ - drawnAtReport_) + " drawn, " +
              std::to_string(framesSkipped_ - skippedAtReport_) + " skipped");
    drawnAtReport_ = framesDrawn_;
    skippedAtReport_ = framesSkipped_;
}

void Runtime::StepFrames(int frames) {
    // A target rate of zero or less means none is set, and 60 is used: each step is then 1/60 s.
    const int fps = time_.TargetFrameRate() > 0 ? time_.TargetFrameRate() : 60;
    for (int i = 0; i < frames; ++i) Step(1.0 / fps);
}

void Runtime::StepSeconds(double seconds) {
    // The small slack absorbs rounding: sixty steps of 1/60 may add up to slightly less than 1,
    // and would otherwise cost a 61st frame.
    const double end = time_.GameTime() + seconds - 1e-9;
    // While the game clock stands still (the app covered) the same span of real time passes instead.
    const double realEnd = time_.RealTime() + seconds - 1e-9;
    const int fps = time_.TargetFrameRate() > 0 ? time_.TargetFrameRate() : 60;
    for (;;) {
        // Checked anew before each frame, because a frame may pause or resume the clock. Paused,
        // real time decides; running, game time does. A time scale of zero without a pause ends
        // the loop at once, as game time would never arrive.
        if (time_.Paused() ? time_.RealTime() >= realEnd : time_.TimeScale() <= 0.0f || time_.GameTime() >= end) break;
        Step(1.0 / fps);
    }
}

void Runtime::SetCovered(bool covered) {
    covered_ = covered;
    // Either reason alone holds the clock and the sound, so uncovering the app while its window is
    // hidden does not start them again.
    time_.SetPaused(covered_ || hidden_);
    sound_->SetPaused(covered_ || hidden_);
}

void Runtime::SetHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    time_.SetPaused(covered_ || hidden_);
    sound_->SetPaused(covered_ || hidden_);
    // A window shown again may have lost what it showed.
    if (!hidden) MarkLost();
}

void Runtime::Quit() {
    if (quitting_) return;
    // Set before the hooks run, so a component that calls Quit() from its own handler does not
    // start a second round.
    quitting_ = true;
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i]) Guard(c, "OnApplicationQuit", [c] { c->OnApplicationQuit(); });
}

void Runtime::RunHooks(FramePhase phase) {
    // Walked by index with the size read each turn, since a hook may add others and move the
    // vector. One added for this same phase still runs in this pass.
    for (size_t i = 0; i < hooks_.size(); ++i) {
        if (hooks_[i].phase != phase) continue;
        auto fn = hooks_[i].fn;  // a hook may remove itself
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Error(std::string("exception in frame hook: ") + e.what());
        }
    }
}

int Runtime::AddHook(FramePhase phase, std::function<void()> fn) {
    hooks_.push_back(Hook{nextHookId_, phase, std::move(fn)});
    // Ids only count up and are not reused, so a late RemoveHook() cannot hit a newer hook.
    return nextHookId_++;
}

void Runtime::RemoveHook(int id) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [id](const Hook& h) { return h.id == id; }),
                 hooks_.end());
}

void Runtime::RunStarts() {
    if (pendingStart_.empty()) return;
    std::vector<Component*> batch;
    // Taking the list first means that what a Start creates waits in the new list until the next
    // frame, and the loop is not disturbed.
    batch.swap(pendingStart_);
    for (Component* c : batch) {
        if (!c->IsAlive()) continue;
        // Cleared before the checks below, or a component dropped here as hidden could not be
        // queued again by QueueStart().
        c->startQueued_ = false;
        // A hidden one leaves the list, so hidden objects cost nothing a frame; showing or
        // enabling it queues it again.
        if (c->destroying_ || c->started_ || !c->IsActiveAndEnabled()) continue;
        // Set before the call, so a Start that throws is not tried again each frame.
        c->started_ = true;
        MarkChanged();
        Guard(c, "Start", [c] { c->Start(); });
    }
}

void Runtime::RunUpdates() {
    // The count is fixed up front, so components created by an Update are left for the next frame.
    // Slots are only nulled or compacted in FlushDestroyed(), which keeps the indexes steady here.
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (!c || !c->started_ || !c->IsActiveAndEnabled()) continue;
        Guard(c, "Update", [c] { c->Update(); });
    }
}

// ---- objects ----

GameObject* Runtime::CreateObject(std::string name, GameObject* parent) {
    std::unique_ptr<GameObject> go(new GameObject(*this, std::move(name)));
    GameObject* raw = go.get();
    MarkChanged();
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(std::move(go));
    } else {
        // Only a root gets its scene here; a child is placed by its parent link, and code that
        // needs its scene climbs to the root first.
        raw->scene_ = activeScene_;
        activeScene_->roots_.push_back(std::move(go));
    }
    return raw;
}

void Runtime::RegisterComponent(Component* c) {
    components_.push_back(c);
    ++liveComponents_;
    // Queued even if the object is inactive: RunStarts() drops it then, and activation queues it
    // again.
    QueueStart(c);
    if (awakeSuspended_ > 0) {
        pendingAwake_.push_back(c);
        return;
    }
    // On an inactive object Awake waits until NotifyActiveChanged() reports that it became active.
    if (c->gameObject()->ActiveInHierarchy()) Awaken(c);
}

void Runtime::QueueStart(Component* c) {
    if (c->started_ || c->startQueued_ || c->destroying_) return;
    c->startQueued_ = true;
    pendingStart_.push_back(c);
}

void Runtime::Awaken(Component* c) {
    if (c->awoken_ || c->destroying_) return;
    // Set before Awake runs, so an activation caused by Awake itself cannot awaken the component
    // twice.
    c->awoken_ = true;
    Guard(c, "Awake", [c] { c->Awake(); });
    // Checked after Awake, which may have disabled the component or its object.
    if (c->IsActiveAndEnabled()) Guard(c, "OnEnable", [c] { c->OnEnable(); });
}

void Runtime::SuspendAwake() { ++awakeSuspended_; }

void Runtime::ResumeAwake() {
    // Suspensions nest, and only the last ResumeAwake() releases the held components, in the order
    // they were registered. Those that are inactive by then stay unawakened.
    if (--awakeSuspended_ > 0) return;
    std::vector<Component*> batch;
    batch.swap(pendingAwake_);
    for (Component* c : batch)
        if (c->IsAlive() && !c->destroying_ && c->gameObject()->ActiveInHierarchy()) Awaken(c);
}

void Runtime::NotifyActiveChanged(GameObject& object, bool active) {
    // Every component below the object whose effective state changed hears about it.
    std::vector<Component*> comps;
    object.GetComponentsInChildren<Component>(comps, true);
    for (Component* c : comps) {
        if (c->destroying_) continue;
        if (active) {
            // An object further down may still be off through its own or another parent's flag;
            // its components have not become active.
            if (!c->gameObject()->ActiveInHierarchy()) continue;
            QueueStart(c);
            // Awaken() calls OnEnable itself, so a first activation must not call it here as well.
            if (!c->awoken_) {
                if (awakeSuspended_ == 0) Awaken(c);
            } else if (c->enabled_) {
                Guard(c, "OnEnable", [c] { c->OnEnable(); });
            }
        } else if (c->awoken_ && c->enabled_) {
            Guard(c, "OnDisable", [c] { c->OnDisable(); });
        }
    }
}

void Runtime::NotifyEnabledChanged(Component& c, bool active) {
    MarkChanged();
    if (active) QueueStart(&c);
    // A component that was never awoken hears nothing of this; its first OnEnable comes from
    // Awaken().
    if (!c.awoken_) return;
    Guard(&c, active ? "OnEnable" : "OnDisable", [&c, active] { active ? c.OnEnable() : c.OnDisable(); });
}

void Runtime::DestroyObject(GameObject* object) {
    if (!object || object->destroying_) return;
    // The whole subtree is marked now, but only its top is queued. Destroying something inside it
    // again is then a no-op, and nothing is freed until FlushDestroyed().
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->destroying_ = true;
        for (auto& c : g->components_) c->destroying_ = true;
        for (auto& ch : g->children_) stack.push_back(ch.get());
    }
    destroyQueue_.push_back(object);
}

void Runtime::DestroyComponent(Component* component) {
    if (!component || component->destroying_) return;
    component->destroying_ = true;
    componentDestroyQueue_.push_back(component);
}

void Runtime::CallOnDestroy(GameObject* object) {
    for (auto& c : object->components_) {
        Component* raw = c.get();
        // Only what had its Awake gets OnDestroy. An object's own components are told before those
        // of its children.
        if (raw->awoken_) Guard(raw, "OnDestroy", [raw] { raw->OnDestroy(); });
    }
    for (size_t i = 0; i < object->children_.size(); ++i) CallOnDestroy(object->children_[i].get());
}

void Runtime::DestroyTreeNow(GameObject* object) {
    CallOnDestroy(object);
    // Forget every component of the tree before freeing it.
    std::vector<Component*> comps;
    object->GetComponentsInChildren<Component>(comps, true);
    for (auto& c : object->components_) c->destroying_ = true;
    std::vector<GameObject*> stack{object};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        for (auto& c : g->components_) {
            auto it = std::find(components_.begin(), components_.end(), c.get());
            if (it != components_.end()) {
                *it = nullptr;
                // This count decides when FlushDestroyed() compacts the list: of 100 slots, 49
                // live ones lead to it and 50 do not. Lists of up to 64 slots are left alone.
                --liveComponents_;
            }
        }
        for (auto& ch : g->children_) stack.push_back(ch.get());
    }
    // The tree has one owner: its parent, or its scene when it is a root. Erasing the entry there
    // frees everything below it.
    auto& list = object->parent_ ? object->parent_->children_ : object->scene_->roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == object) {
            list.erase(it);  // frees the tree
            break;
        }
}

void Runtime::FlushDestroyed() {
    // Only shown components wait in pendingStart_, and only until the next frame; pruning it costs
    // pending × live, so only frames that destroyed something pay for it.
    if (componentDestroyQueue_.empty() && destroyQueue_.empty()) return;
    MarkChanged();
    // An OnDestroy may destroy more, which lands in the emptied queues; looping until both are
    // empty frees it all in this frame.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        // A moved-from vector is valid but its content is not specified, so it is cleared
        // explicitly.
        componentDestroyQueue_.clear();
        for (Component* c : comps) {
            if (!c->IsAlive()) continue;
            GameObject* owner = c->gameObject();
            if (owner->destroying_) continue;  // goes with its object
            if (c->awoken_) Guard(c, "OnDestroy", [c] { c->OnDestroy(); });
            auto it = std::find(components_.begin(), components_.end(), c);
            if (it != components_.end()) {
                *it = nullptr;
                --liveComponents_;
            }
            auto& list = owner->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; }), list.end());
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* g : objs) {
            // Skip objects already freed with a destroyed ancestor.
            bool underQueued = false;
            // If a child was destroyed and then its parent, both are queued. The child is found
            // under the parent and skipped, and goes when the parent's tree is freed.
            for (GameObject* p = g->parent_; p; p = p->parent_)
                if (std::find(objs.begin(), objs.end(), p) != objs.end()) underQueued = true;
            if (!underQueued) DestroyTreeNow(g);
        }
    }
    // Keep the update list compact so long sessions do not slow down.
    if (components_.size() > 64 && liveComponents_ * 2 < components_.size())
        components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    // Pointers to components just freed must leave the start list here, before the next
    // RunStarts() would follow them.
    pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                       [this](Component* c) {
                                           return std::find(components_.begin(), components_.end(), c) ==
                                                  components_.end();
                                       }),
                        pendingStart_.end());
}

// Counts inactive objects too, those of the kept scene, and destroyed ones not yet flushed.
size_t Runtime::ObjectCount() const {
    size_t n = 0;
    std::vector<const GameObject*> stack;
    for (auto& s : scenes_)
        for (auto& r : s->roots_) stack.push_back(r.get());
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        ++n;
        for (auto& c : g->children_) stack.push_back(c.get());
    }
    return n;
}

GameObject* Runtime::Find(const std::string& path) const {
    for (auto& s : scenes_)
        if (GameObject* g = s->Find(path); g && g->ActiveInHierarchy()) return g;
    return nullptr;
}

// ---- scenes ----

Scene* Runtime::CreateScene(const std::string& name) {
    // Scenes are held by pointer, so a Scene* stays good when the list grows. Names may repeat;
    // FindScene() returns the oldest match.
    scenes_.push_back(std::make_unique<Scene>(name));
    return scenes_.back().get();
}

void Runtime::SetActiveScene(Scene* scene) {
    // Null is ignored, because CreateObject() follows activeScene_ without a check.
    if (scene) activeScene_ = scene;
}

Scene* Runtime::FindScene(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name_ == name) return s.get();
    return nullptr;
}

void Runtime::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Whole trees move: given a child, its root is moved with everything under it.
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    Scene* from = root->scene_;
    if (from == keepAlive_) return;
    auto& list = from->roots_;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->get() == root) {
            // Ownership is taken out before the entry is erased, or erasing it would free the
            // tree.
            auto node = std::move(*it);
            list.erase(it);
            root->scene_ = keepAlive_;
            keepAlive_->roots_.push_back(std::move(node));
            return;
        }
}

GameObject* Runtime::Instantiate(const TemplateAsset& tpl, GameObject* parent) {
    auto roots = TemplateBuilder::Build(*this, tpl, parent, nullptr);
    // A template with several roots builds them all, but only the first is returned.
    return roots.empty() ? nullptr : roots[0];
}

std::shared_ptr<SceneLoad> Runtime::LoadSceneAsync(const std::string& address, LoadSceneMode mode,
                                                   bool activateOnLoad, int priority) {
    auto load = std::make_shared<SceneLoad>();
    load->address = address;
    load->mode = mode;
    load->priority = priority;
    load->allowSceneActivation = activateOnLoad;
    // Nothing is read yet. ProcessSceneLoads() reads the file in one frame and builds in a later
    // one, so the caller polls the shared handle. With activation held back, progress rests at
    // 0.9.
    sceneLoads_.push_back(load);
    return load;
}

std::shared_ptr<SceneLoad> Runtime::UnloadSceneAsync(Scene* scene) {
    auto load = std::make_shared<SceneLoad>();
    load->unloading = true;
    load->scene = scene;
    load->address = scene ? scene->name_ : "";
    // The kept scene is refused, and the handle comes back already done and failed.
    if (!scene || scene == keepAlive_) {
        load->failed = load->isDone = true;
        return load;
    }
    scene->loaded_ = false;
    for (auto& r : scene->roots_) DestroyObject(r.get());
    sceneLoads_.push_back(load);
    return load;
}

void Runtime::ProcessSceneLoads() {
    // Loads move one step per frame: read the file, then wait for activation, then build.
    std::vector<std::shared_ptr<SceneLoad>> loads;
    // What is put back below, or requested while building, goes into the emptied list and is
    // handled next frame.
    loads.swap(sceneLoads_);
    // Higher priority first; a stable sort keeps equal ones in the order they were requested.
    std::stable_sort(loads.begin(), loads.end(),
                     [](const auto& a, const auto& b) { return a->priority > b->priority; });
    for (auto& load : loads) {
        if (load->unloading) {
            // Its objects were freed by FlushDestroyed this frame.
            auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == load->scene; });
            if (it != scenes_.end() && (*it)->RootCount() > 0) {
                sceneLoads_.push_back(load);  // objects made after the unload began go first
                for (auto& r : (*it)->roots_) DestroyObject(r.get());
                continue;
            }
            if (it != scenes_.end()) {
                // The active scene must be replaced before it is freed. The first scene takes
                // over, or the kept one if the first is the one going.
                if (activeScene_ == load->scene) activeScene_ = scenes_.front().get() == load->scene
                                                                    ? keepAlive_ : scenes_.front().get();
                scenes_.erase(it);
            }
            // The scene is freed by now, so the handle must not keep its address. A second unload
            // of the same scene finds nothing and simply completes here.
            load->scene = nullptr;
            load->progress = 1.0f;
            load->isDone = true;
            continue;
        }
        if (!load->data) {
            load->data = assets_->LoadTemplate(load->address);
            if (!load->data) {
                load->failed = load->isDone = true;
                load->error = "no scene at \"" + load->address + "\"";
                Log::Error("scene load failed: " + load->error);
                continue;
            }
            load->progress = 0.9f;
            sceneLoads_.push_back(load);
            continue;
        }
        if (!load->allowSceneActivation) {
            sceneLoads_.push_back(load);
            continue;
        }
        // Done before the new scene is created, so that it is not unloaded too. The old objects
        // are only marked here and are freed in the next frame's flush, so both scenes exist for
        // the rest of this one.
        if (load->mode == LoadSceneMode::Single) {
            for (auto& s : scenes_)
                if (s.get() != keepAlive_) UnloadSceneAsync(s.get());
        }
        Scene* scene = CreateScene(load->address);
        if (load->mode == LoadSceneMode::Single) activeScene_ = scene;
        auto roots = TemplateBuilder::Build(*this, *load->data, nullptr, scene);
        // An empty result is a failure only if the template has roots; an empty scene loads
        // normally.
        if (roots.empty() && load->data->Roots().roots_size() > 0) {
            load->failed = true;
            load->error = "scene \"" + load->address + "\" could not be built";
        }
        load->scene = scene;
        load->progress = 1.0f;
        // Set after a failed build as well, with progress at 1, so a caller has to look at failed
        // and not only at isDone.
        load->isDone = true;
    }
}

}  // namespace engine

// The host runtime: owns scenes and objects, the clocks, tasks, tweens, assets, the store, input,
// the registries of what is drawn and heard, the services, and runs the frame loop in its fixed order.
// Two runtimes in one process share none of it.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/task/TaskScheduler.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

namespace engine {

class AdService;
class AnalyticsService;
class AssetSystem;
class AudioSystem;
class KeyValueStore;
struct RenderRegistry;
struct UiRegistry;
class TemplateAsset;
class Backend;
struct SceneLoad;

enum class LoadSceneMode { Single, Additive };

// Moments of the frame where modules plug in (UI dispatch, rendering, service callbacks).
enum class FramePhase { AfterInput, UiDispatch, LateUpdate, Render };

struct RuntimeConfig {
    int screenWidth = 1080;
    int screenHeight = 1920;
    std::string assetRoot;  // folder holding "Assets/..."
};

// What a game keeps for one runtime (its managers, event bus, caches). The runtime holds it as it
// holds its services and destroys it after its scenes, so every component's teardown still reaches it.
class GameContext {
public:
    virtual ~GameContext() = default;
};

class Runtime {
public:
    explicit Runtime(RuntimeConfig config = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime a static call of the engine means: the one running a frame (or being torn down),
    // else the most recently created one that still exists.
    static Runtime& Current();
    static bool HasCurrent();
    // Whether `rt` is a runtime that still exists (for what outlives the runtime it served).
    static bool Exists(const Runtime* rt);
    // Makes `rt` current while it lives: how a host that holds two runtimes says which one it means
    // between frames.
    class CurrentScope {
    public:
        explicit CurrentScope(Runtime* rt);
        ~CurrentScope();
        CurrentScope(const CurrentScope&) = delete;
        CurrentScope& operator=(const CurrentScope&) = delete;

    private:
        Runtime* previous_;
    };

    // One frame: real time advances by realSeconds, game time by realSeconds × time scale.
    void Step(double realSeconds);
    // Steps frames at the target frame rate.
    void StepFrames(int frames);
    // Steps whole frames until at least `seconds` of game time have passed (of real time while the
    // app is covered).
    void StepSeconds(double seconds);
    // The app covered by something of the platform's (a full-screen ad): the game clock and the
    // sound hold until it is uncovered. Real time, input and the screens' hooks go on.
    void SetCovered(bool covered);
    // The window or page is not seen at all (minimised, hidden, another tab): as covered, and
    // nothing is drawn until it shows again.
    void SetHidden(bool hidden);
    bool Hidden() const { return hidden_; }

    // Something that shows may have changed since the last drawn frame. The engine's own setters
    // raise it (transforms, activation, the tree, materials, what screens show, window size, loaded
    // textures), and so does whatever moves by itself: input, running tweens and animators, and task
    // steps. A frame is drawn only when it was raised since the last drawn one.
    void MarkChanged() { ++changes_; }
    // What the window showed may be gone (shown again, exposed): the next frame is drawn even if
    // its picture is the one drawn last.
    void MarkLost() {
        lost_ = true;
        MarkChanged();
    }
    // The next frame is drawn whatever it shows (drawing every frame, or the window lost its picture);
    // else a window backend draws a changed frame only if its picture differs from the one shown.
    bool MustDraw() const { return redrawAlways_ || lost_; }
    // Something moved that may show or not (a particle effect, perhaps under an opaque panel): the
    // window backend works the frame out and draws it only if the picture differs.
    void MarkMaybeChanged() { ++maybeChanges_; }
    // Whether that was raised during the frame being drawn.
    bool MayHaveChanged() const { return maybeChanges_ != maybeSeen_; }
    // The logic has to run again by this real time (RealTime()) or game time: a timer polled in
    // an Update. A shown window whose frame drew nothing sleeps until the earliest time asked
    // during that frame, a timed task's, or the next input, at most kLongestSleep.
    void WakeAt(double realTime) { wakeAt_ = std::min(wakeAt_, realTime); }
    void WakeAtGameTime(double gameTime);
    // The next frame is needed at the frame rate: work sliced over frames that shows nothing yet.
    void StayAwake() { wakeAt_ = 0.0; }
    // Seconds of real time until the next frame is due (0: at the frame rate). What runs every
    // frame keeps it 0: a drawn frame and the half second after one, running tweens, tasks waiting
    // a frame or a condition, loads, effects that may show, the app covered.
    double SecondsUntilDue() const;
    // The longest sleep: what polls without asking (a condition outside the game) is seen this late.
    static constexpr double kLongestSleep = 0.25;
    static constexpr double kAwakeAfterDrawing = 0.5;
    // Draws every frame whether or not anything changed (for comparison).
    void SetRedrawAlways(bool always) { redrawAlways_ = always; }
    bool RedrawAlways() const { return redrawAlways_; }
    // Whether the frame being stepped will be drawn for what the runtime was told of (a window
    // backend also draws a frame that it finds differs from the one it shows, what may have changed
    // included).
    bool WillDraw() const { return !hidden_ && (redrawAlways_ || changes_ != drawnAt_); }
    // Frames whose picture was drawn (or, without a backend, would have been) and frames that drew
    // nothing because nothing changed or the window was hidden.
    int64_t FramesDrawn() const { return framesDrawn_; }
    int64_t FramesSkipped() const { return framesSkipped_; }
    // Runs OnApplicationQuit on every component (the application's teardown).
    void Quit();
    // The game cannot go on (its tables do not load): a headless run ends with an error, a window
    // stays open showing why. The first report is kept.
    void ReportFatal(const std::string& why) {
        if (fatal_.empty()) fatal_ = why;
    }
    const std::string& FatalError() const { return fatal_; }

    Time& time() { return time_; }
    TaskScheduler& Tasks() { return tasks_; }
    TweenMgr& Tweens() { return tweens_; }
    Input& input() { return input_; }
    AssetSystem& Assets() { return *assets_; }
    void SetAssetRoot(const std::string& root);
    KeyValueStore& Store();
    void SetStore(std::unique_ptr<KeyValueStore> store);
    Backend* GetBackend() const { return backend_; }
    void SetBackend(Backend* backend) { backend_ = backend; }

    // Component classes by the names this runtime's templates use.
    ComponentRegistry& ComponentTypes() { return componentTypes_; }
    const ComponentRegistry& ComponentTypes() const { return componentTypes_; }
    // What this runtime's renderer draws and its event system routes to.
    RenderRegistry& Render() const { return *render_; }
    UiRegistry& Ui() const { return *ui_; }
    AudioSystem& Sound() const { return *sound_; }
    // The installed services; null when none is. Not owned: the installer keeps them alive.
    AdService* Ads() const { return ads_; }
    void SetAds(AdService* service) { ads_ = service; }
    AnalyticsService* Analytics() const { return analytics_; }
    void SetAnalytics(AnalyticsService* service) { analytics_ = service; }

    // The game this runtime plays; null until one is set. Owned.
    GameContext* GetGame() const { return game_.get(); }
    void SetGame(std::unique_ptr<GameContext> game) { game_ = std::move(game); }

    int ScreenWidth() const { return config_.screenWidth; }
    int ScreenHeight() const { return config_.screenHeight; }
    void SetScreenSize(int w, int h);

    // Scenes.
    Scene* ActiveScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene);
    Scene* CreateScene(const std::string& name);
    Scene* FindScene(const std::string& name) const;
    size_t SceneCount() const { return scenes_.size(); }
    Scene* SceneAt(size_t i) const { return i < scenes_.size() ? scenes_[i].get() : nullptr; }
    // Moves a root object into the scene that is never unloaded.
    void DontDestroyOnLoad(GameObject* object);
    Scene* KeepAliveScene() const { return keepAlive_; }
    // Starts loading a scene asset; the load completes over the next frames.
    std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& address, LoadSceneMode mode, bool activateOnLoad,
                                              int priority = 0);
    // Destroys a scene's objects at the end of the frame and forgets the scene.
    std::shared_ptr<SceneLoad> UnloadSceneAsync(Scene* scene);

    // Builds a template's object tree under parent (or at the root of the active scene).
    GameObject* Instantiate(const TemplateAsset& tpl, GameObject* parent = nullptr);

    // Objects.
    GameObject* CreateObject(std::string name, GameObject* parent);
    void DestroyObject(GameObject* object);
    void DestroyComponent(Component* component);
    // Finds an active object by path from the root of any scene ("UILevelPlaying/btnPause").
    GameObject* Find(const std::string& path) const;

    // Frame hooks; returns an id for RemoveHook.
    int AddHook(FramePhase phase, std::function<void()> fn);
    void RemoveHook(int id);

    // Called by the object model.
    void RegisterComponent(Component* c);
    void NotifyActiveChanged(GameObject& object, bool active);
    void NotifyEnabledChanged(Component& c, bool active);
    // Awake is held back while a tree is being built so that every part exists first.
    void SuspendAwake();
    void ResumeAwake();

    size_t ObjectCount() const;

    // Calls a hook of a component, catching and logging anything it throws.
    void Guard(Component* c, const char* hook, const std::function<void()>& fn);

private:
    void Awaken(Component* c);
    // The real time at which the game clock reaches gameTime; infinity while it stands still.
    double RealTimeAtGameTime(double gameTime) const;
    void QueueStart(Component* c);  // into pendingStart_ once, if it has not started
    void RunStarts();
    void RunUpdates();
    void RunHooks(FramePhase phase);
    void ProcessSceneLoads();
    void FlushDestroyed();
    void DestroyTreeNow(GameObject* object);
    void CallOnDestroy(GameObject* object);

    friend class GameObject;
    void MakeAssets();

    RuntimeConfig config_;
    ComponentRegistry componentTypes_;
    std::unique_ptr<RenderRegistry> render_;
    std::unique_ptr<UiRegistry> ui_;
    std::unique_ptr<AudioSystem> sound_;
    AdService* ads_ = nullptr;
    AnalyticsService* analytics_ = nullptr;
    Time time_;
    TaskScheduler tasks_;
    TweenMgr tweens_;
    Input input_;
    std::unique_ptr<AssetSystem> assets_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<GameContext> game_;
    Backend* backend_ = nullptr;
    std::string fatal_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    Scene* activeScene_ = nullptr;
    Scene* keepAlive_ = nullptr;
    std::vector<std::shared_ptr<SceneLoad>> sceneLoads_;

    std::vector<Component*> components_;  // creation order; null where destroyed
    size_t liveComponents_ = 0;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingAwake_;
    int awakeSuspended_ = 0;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    int nextHookId_ = 1;
    bool quitting_ = false;
    uint64_t hierarchyEpoch_ = 1;  // see GameObject::ActiveInHierarchy
    bool covered_ = false;
    bool hidden_ = false;
    bool redrawAlways_ = false;
    uint64_t changes_ = 1;  // the first frame is always drawn
    bool lost_ = false;
    uint64_t drawnAt_ = 0;
    uint64_t maybeChanges_ = 0, maybeSeen_ = 0;
    bool maybeLastFrame_ = false;  // the last frame had something that may have shown
    double wakeAt_ = 0.0;          // asked during the last frame (infinity: nothing asked)
    double drawnAtTime_ = -1e30;   // real time of the last drawn frame
    int64_t framesDrawn_ = 0;
    int64_t framesSkipped_ = 0;
    // The once-a-minute line of what was drawn, with a window.
    double frameReportAt_ = 60.0;
    int64_t drawnAtReport_ = 0;
    int64_t skippedAtReport_ = 0;
    void ReportFrames();
};

// A scene being loaded or unloaded; the caller polls it.
struct SceneLoad {
    std::string address;
    LoadSceneMode mode = LoadSceneMode::Additive;
    int priority = 0;
    bool allowSceneActivation = true;
    bool isDone = false;
    bool failed = false;
    bool unloading = false;
    float progress = 0.0f;
    Scene* scene = nullptr;
    std::shared_ptr<const TemplateAsset> data;
    std::string error;
};

// The platform side of the frame: events in, pixels out. The headless runtime has none.
class Backend {
public:
    virtual ~Backend() = default;
    virtual void PollEvents(Runtime& rt) = 0;
    // Draws and shows the frame when its picture differs from the one shown (a `changed` frame is
    // always looked at, others now and then, for what the runtime was not told of) or when the
    // runtime must draw (`MustDraw`); returns whether it drew.
    virtual bool Render(Runtime& rt, bool changed) = 0;
    virtual bool QuitRequested() const = 0;
};

}  // namespace engine

// The offline ad service: answers on the frame loop and draws its ads with the screen toolkit.
#include "engine/services/LocalAdService.h"

#include <cmath>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Plays the part of an ad network without one: requests are checked at once, but their answers are
// queued by Defer and run by Tick, a LateUpdate hook, on a later frame. Initialize must come
// first, then Load, which records a placement as loaded, then Show, which covers the game with an
// overlay. Tick keeps that overlay's countdown going, and its buttons end the view through
// FinishShow. Banners follow the same load and show steps with a canvas of their own. Listeners
// are held through AdListenerRef, so one destroyed while waiting is skipped.
RectTransform* AddRect(GameObject* go, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 size,
                       glm::vec2 position = glm::vec2(0.0f)) {
    auto* r = go->AddComponent<RectTransform>();
    r->SetAnchorMin(anchorMin);
    r->SetAnchorMax(anchorMax);
    r->SetPivot(pivot);
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(position);
    return r;
}

Text* AddLabel(GameObject* parent, const std::string& name, const std::string& text, float size,
               glm::vec4 color = glm::vec4(1.0f)) {
    GameObject* go = GameObject::Create(name, parent);
    auto* r = go->AddComponent<RectTransform>();
    r->SetStretch();
    auto* t = go->AddComponent<Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetColor(color);
    return t;
}

// The one anchor serves as both minimum and maximum, so the button keeps its given size, and
// position is the offset of its centre from that anchor.
GameObject* AddButton(GameObject* parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                      glm::vec2 size, glm::vec2 position, glm::vec4 color, std::function<void()> onClick) {
    GameObject* go = GameObject::Create(name, parent);
    AddRect(go, anchor, anchor, glm::vec2(0.5f), size, position);
    go->AddComponent<Image>()->SetColor(color);
    go->AddComponent<Button>()->AddListener(std::move(onClick));
    // The label wraps inside 8 % of the button's width on either side, as the game's own buttons do.
    RectTransform* r = AddLabel(go, "Label", label, 52.0f)->gameObject()->GetComponent<RectTransform>();
    // Only x is narrowed, and y keeps what SetStretch gave it. On a button 420 wide the anchors
    // span 0.84 * 420 = 352.8.
    r->SetAnchorMin({0.08f, r->anchorMin.y});
    r->SetAnchorMax({0.92f, r->anchorMax.y});
    return go;
}

GameObject* MakeCanvasRoot(const char* name, int sortingOrder) {
    Runtime& rt = Runtime::Current();
    GameObject* go = rt.CreateObject(name, nullptr);
    // Ads outlive every scene, the launch scene's removal included.
    rt.DontDestroyOnLoad(go);
    go->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
    go->AddComponent<RectTransform>();
    return go;
}

std::string Placement(const std::string& adUnitId) { return "\"" + adUnitId + "\""; }

}  // namespace

// Negative seconds become 0, which makes a view earned as soon as it opens, and the rate is held
// within 0 to 1.
LocalAdService::LocalAdService(double adSeconds, double failRate)
    : adSeconds_(adSeconds > 0.0 ? adSeconds : 0.0), failRate_(failRate < 0.0 ? 0.0 : failRate > 1.0 ? 1.0 : failRate) {}

bool LocalAdService::DrawFailure() const {
    // No draw at all when failures are off, so the game's own random sequence is untouched.
    return failRate_ > 0.0 && double(Random::Shared().Value()) < failRate_;
}

// The runtime may be gone before the service, and then there is nothing to undo. Otherwise the
// hook must go, since it calls Tick on this object, and a game covered by an open ad must be
// uncovered.
LocalAdService::~LocalAdService() {
    if (!Runtime::Exists(runtime_)) return;
    runtime_->RemoveHook(hook_);
    if (GameObject* o = overlay_.Get()) {
        GameObject::Destroy(o);
        runtime_->SetCovered(false);
    }
    if (GameObject* b = banner_.Get()) GameObject::Destroy(b);
}

// Called before each use of the runtime's clock, so the service can be created before any runtime
// exists. Repeated calls on the same runtime change nothing, which keeps it to one hook there.
void LocalAdService::Attach() {
    if (!Runtime::HasCurrent()) return;
    Runtime& rt = Runtime::Current();
    if (runtime_ == &rt) return;
    // A runtime of its own for each test: what was pending on an earlier one dies with it.
    deferred_.clear();
    runtime_ = &rt;
    hook_ = rt.AddHook(FramePhase::LateUpdate, [this] { Tick(); });
}

void LocalAdService::Defer(double gameSeconds, std::function<void()> fn) {
    Attach();
    if (!runtime_) {
        Log::Warning("LocalAdService: no runtime to answer on");
        return;
    }
    Time& t = runtime_->time();
    // Both conditions must hold. A delay of 0 asked on frame 10 is due on frame 11, so a caller is
    // not answered from inside its own call. The delay counts game time, which holds while an ad
    // covers the game.
    deferred_.push_back({t.FrameCount() + 1, t.GameTime() + gameSeconds, std::move(fn)});
}

void LocalAdService::Tick() {
    const Time& t = runtime_->time();
    // Answers may defer more answers: take the due ones out before running any.
    std::vector<std::function<void()>> due;
    // Walks from the front, so answers due on the same tick run in the order they were queued.
    // Initialize and FinishShow rely on this.
    for (auto it = deferred_.begin(); it != deferred_.end();) {
        if (t.FrameCount() >= it->frame && t.GameTime() >= it->gameTime) {
            due.push_back(std::move(it->fn));
            it = deferred_.erase(it);
        } else {
            ++it;
        }
    }
    // An answer sets the game's fields, which its screens may show.
    if (!due.empty()) runtime_->MarkChanged();
    for (auto& fn : due) fn();
    // Comes after the answers, which may themselves have opened or closed the overlay.
    if (overlay_) UpdateOverlay();
}

// Runs proceed at once when the service is ready and keeps it for later while start-up is under
// way. If Initialize was not called or has failed, refuse is queued instead, so refuse itself may
// call back directly.
void LocalAdService::WhenInitialized(std::function<void()> proceed, std::function<void()> refuse) {
    if (initialized_) {
        proceed();
    } else if (initializing_) {
        waitingForInit_.push_back(std::move(proceed));
    } else {
        Defer(0.0, std::move(refuse));
    }
}

void LocalAdService::Initialize(const std::string& gameId, bool testMode, IAdInitializationListener* listener) {
    (void)testMode;  // every local ad is a test ad
    AdListenerRef<IAdInitializationListener> ref(listener);
    // Digits only: "12a" and an empty id are both refused. Once the service is initialised the id
    // no longer matters, and the call just reports completion.
    const bool wellFormed = !gameId.empty() && gameId.find_first_not_of("0123456789") == std::string::npos;
    if (!wellFormed && !initialized_) {
        Defer(0.0, [ref, gameId] {
            if (auto* l = ref.Get())
                l->OnInitializationFailed(AdInitializationError::InvalidArgument,
                                          "game id \"" + gameId + "\" is not a number");
        });
        return;
    }
    // The flags are tested first, so a failure is drawn only when a start-up would really begin. A
    // failed one leaves both flags false, and Initialize can be called again.
    if (!initialized_ && !initializing_ && DrawFailure()) {
        Defer(0.0, [ref] {
            if (auto* l = ref.Get()) l->OnInitializationFailed(AdInitializationError::InternalError, "no connection");
        });
        return;
    }
    if (!initialized_ && !initializing_) {
        initializing_ = true;
        Defer(0.0, [this] {
            initializing_ = false;
            initialized_ = true;
            // The flags are set and the list is taken out before any of it runs, so a request made
            // from here goes straight ahead and cannot alter the list being walked.
            auto waiting = std::move(waitingForInit_);
            waitingForInit_.clear();
            for (auto& proceed : waiting) proceed();
        });
    }
    // Queued after the start-up itself, so it hears of it on the same frame.
    Defer(0.0, [ref] {
        if (auto* l = ref.Get()) l->OnInitializationComplete();
    });
}

void LocalAdService::Load(const std::string& adUnitId, IAdLoadListener* listener) {
    AdListenerRef<IAdLoadListener> ref(listener);
    if (adUnitId.empty()) {
        Defer(0.0, [ref] {
            if (auto* l = ref.Get()) l->OnAdFailedToLoad("", AdLoadError::InvalidArgument, "no placement named");
        });
        return;
    }
    WhenInitialized([this, adUnitId, ref] { StartLoad(adUnitId, ref); },
                    [ref, adUnitId] {
                        if (auto* l = ref.Get())
                            l->OnAdFailedToLoad(adUnitId, AdLoadError::InitializeFailed, "ads are not initialised");
                    });
}

// Success or failure is drawn now but told after the same kLoadSeconds, so both take equally long.
void LocalAdService::StartLoad(const std::string& adUnitId, AdListenerRef<IAdLoadListener> listener) {
    if (DrawFailure()) {
        Defer(kLoadSeconds, [adUnitId, listener] {
            if (auto* l = listener.Get()) l->OnAdFailedToLoad(adUnitId, AdLoadError::NoFill, "no ad to fill the request");
        });
        return;
    }
    Defer(kLoadSeconds, [this, adUnitId, listener] {
        // Recorded before the listener hears of it, so the listener can call Show from within
        // OnAdLoaded.
        loaded_.insert(adUnitId);
        if (auto* l = listener.Get()) l->OnAdLoaded(adUnitId);
    });
}

// Unlike Load, this does not wait for a start-up in progress. The first check that fails decides
// the error, and each refusal reaches the listener through Defer. A random failure is drawn only
// once the other checks have passed.
void LocalAdService::Show(const std::string& adUnitId, IAdShowListener* listener) {
    AdListenerRef<IAdShowListener> ref(listener);
    auto refuse = [this, ref, adUnitId](AdShowError error, std::string message) {
        Defer(0.0, [ref, adUnitId, error, message] {
            if (auto* l = ref.Get()) l->OnShowFailure(adUnitId, error, message);
        });
    };
    if (!initialized_) return refuse(AdShowError::NotInitialized, "ads are not initialised");
    if (overlay_) return refuse(AdShowError::AlreadyShowing, "another ad is on screen");
    if (!IsLoaded(adUnitId)) return refuse(AdShowError::NotReady, "placement " + Placement(adUnitId) + " is not loaded");
    if (DrawFailure()) {
        // A failed show spends the ad, as a broken video would.
        loaded_.erase(adUnitId);
        return refuse(AdShowError::VideoPlayerError, "the ad could not be played");
    }

    Attach();
    // These fields must be set before BuildOverlay, which copies the unit into its click handler
    // and reads the start time for the first countdown.
    showingUnit_ = adUnitId;
    showListener_ = ref;
    // Real time, because the game's clock holds while the ad covers it.
    showStartedAt_ = runtime_->time().RealTime();
    earnedReported_ = false;
    Defer(0.0, [ref, adUnitId] {
        if (auto* l = ref.Get()) l->OnShowStart(adUnitId);
    });
    // After the start's report, so a view with no countdown is started before it is earned.
    BuildOverlay();
}

// With a 5 second ad started at 100, a clock of 103.2 leaves 1.8, and from 105 on it is 0. It is
// also 0 with no overlay, so callers must have set overlay_ before they take 0 to mean watched to
// the end.
double LocalAdService::SecondsLeft() const {
    if (!overlay_ || !runtime_) return 0.0;
    const double left = adSeconds_ - (runtime_->time().RealTime() - showStartedAt_);
    return left > 0.0 ? left : 0.0;
}

void LocalAdService::BuildOverlay() {
    GameObject* root = MakeCanvasRoot(kOverlayName, kOverlaySortingOrder);
    // Must be set before the UpdateOverlay call below: without an overlay SecondsLeft gives 0, and
    // the reward would be reported as soon as the ad opened.
    overlay_ = root;
    // The ad covers the game as on a phone: its clock and sound hold until the ad is gone.
    runtime_->SetCovered(true);

    // The backdrop takes every press, so nothing under the ad can be tapped through it.
    GameObject* backdrop = GameObject::Create("Backdrop", root);
    backdrop->AddComponent<RectTransform>()->SetStretch();
    backdrop->AddComponent<Image>()->SetColor(glm::vec4(0.04f, 0.05f, 0.09f, 0.96f));

    const std::string unit = showingUnit_;
    GameObject* body = AddButton(root, "Body", texts_.body, glm::vec2(0.5f), glm::vec2(860.0f, 860.0f),
                                 glm::vec2(0.0f, 80.0f), glm::vec4(0.22f, 0.42f, 0.78f, 1.0f), [this, unit] {
                                     // A press on the body only reports the click; the ad stays
                                     // open.
                                     auto ref = showListener_;
                                     Defer(0.0, [ref, unit] {
                                         if (auto* l = ref.Get()) l->OnShowClick(unit);
                                     });
                                 });
    body->Find("Label")->GetComponent<Text>()->SetFontSize(72.0f);

    GameObject* countdown = GameObject::Create("Countdown", root);
    // Anchored and pivoted at the top centre, so the text hangs 140 units below the top edge.
    AddRect(countdown, glm::vec2(0.5f, 1.0f), glm::vec2(0.5f, 1.0f), glm::vec2(0.5f, 1.0f), glm::vec2(900.0f, 120.0f),
            glm::vec2(0.0f, -140.0f));
    countdown_ = countdown->AddComponent<Text>();
    countdown_.Get()->SetFontSize(60.0f);

    // Skip and Close share one place; UpdateOverlay keeps exactly one of them active.
    skipButton_ = AddButton(root, "btnSkip", texts_.skip, glm::vec2(0.5f, 0.0f), glm::vec2(420.0f, 150.0f),
                            glm::vec2(0.0f, 260.0f), glm::vec4(0.35f, 0.35f, 0.4f, 1.0f),
                            [this] { FinishShow(AdShowCompletionState::SKIPPED); });
    closeButton_ = AddButton(root, "btnClose", texts_.close, glm::vec2(0.5f, 0.0f), glm::vec2(420.0f, 150.0f),
                             glm::vec2(0.0f, 260.0f), glm::vec4(0.16f, 0.62f, 0.33f, 1.0f),
                             [this] { FinishShow(AdShowCompletionState::COMPLETED); });
    // Picks the right button and fills in the text now, rather than leaving both buttons active
    // until the next Tick.
    UpdateOverlay();
}

void LocalAdService::UpdateOverlay() {
    const double left = SecondsLeft();
    const bool done = left <= 0.0;
    // Skip belongs on screen while time is left, and Close afterwards. SetActive is called only
    // when the state is wrong, not on every frame.
    if (GameObject* s = skipButton_.Get(); s && s->ActiveSelf() == done) s->SetActive(!done);
    if (GameObject* c = closeButton_.Get(); c && c->ActiveSelf() != done) c->SetActive(done);
    if (done && !earnedReported_) {
        // Told as the overlay says so: the game keeps the reward from here on, closed or not.
        earnedReported_ = true;
        auto ref = showListener_;
        const std::string unit = showingUnit_;
        Defer(0.0, [ref, unit] {
            if (auto* l = ref.Get()) l->OnShowRewardEarned(unit);
        });
    }
    if (Text* t = countdown_.Get()) {
        if (done) {
            t->SetText(texts_.rewardEarned);
        } else {
            std::string s = texts_.rewardIn;
            // Rounded up, so 1.8 seconds left shows 2, and 1 stays until the time is out. A text
            // without {0} is shown as it stands.
            if (size_t at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, std::to_string(int(std::ceil(left))));
            t->SetText(s);
        }
    }
}

// Both buttons end here. The time checks come before overlay_ is cleared, since SecondsLeft reads
// 0 without it. A second press finds no overlay and does nothing.
void LocalAdService::FinishShow(AdShowCompletionState state) {
    if (!overlay_) return;
    // Completed once the countdown has run out, however the close button was reached.
    if (state == AdShowCompletionState::COMPLETED && SecondsLeft() > 0.0) return;
    // Earned is always told before the completed close.
    if (state == AdShowCompletionState::COMPLETED && !earnedReported_) UpdateOverlay();
    GameObject::Destroy(overlay_.Get());
    overlay_ = nullptr;
    runtime_->SetCovered(false);
    // The view's state is emptied before the listener is told, so OnShowComplete can start another
    // Show without being refused as already showing.
    const std::string unit = std::exchange(showingUnit_, std::string());
    // A watched ad is used up; a skipped one may be shown again.
    if (state == AdShowCompletionState::COMPLETED) loaded_.erase(unit);
    auto ref = std::exchange(showListener_, AdListenerRef<IAdShowListener>());
    Defer(0.0, [ref, unit, state] {
        if (auto* l = ref.Get()) l->OnShowComplete(unit, state);
    });
}

void LocalAdService::BannerSetPosition(BannerPosition position) {
    // Remembered even with no banner built; BuildBanner applies it later.
    bannerPosition_ = position;
    PlaceBanner();
}

void LocalAdService::BannerLoad(const std::string& adUnitId, BannerLoadOptions options) {
    auto onError = options.errorCallback;
    auto fail = [this, onError](std::string message) {
        Defer(0.0, [onError, message] {
            if (onError) onError(message);
        });
    };
    if (adUnitId.empty()) return fail("no banner placement named");
    auto onLoad = options.loadCallback;
    WhenInitialized(
        [this, adUnitId, onLoad] {
            // One banner placement is held at a time: a later load replaces it when it finishes.
            // No random failure is drawn here, unlike for full-screen ads.
            Defer(kLoadSeconds, [this, adUnitId, onLoad] {
                bannerUnit_ = adUnitId;
                bannerLoaded_ = true;
                if (onLoad) onLoad();
            });
        },
        [onError] {
            if (onError) onError("ads are not initialised");
        });
}

void LocalAdService::BannerShow(const std::string& adUnitId, BannerShowOptions options) {
    // A banner that is not loaded is only logged; none of the options' callbacks is called.
    if (!bannerLoaded_ || adUnitId != bannerUnit_) {
        Log::Warning("LocalAdService: banner " + Placement(adUnitId) + " is not loaded");
        return;
    }
    bannerShow_ = std::move(options);
    // A banner hidden without destroy is still there and is turned on again; after a destroy it is
    // built anew.
    if (GameObject* b = banner_.Get()) b->SetActive(true);
    else BuildBanner();
    // Copied out, so a later BannerShow that replaces the options does not change which callback
    // this one answers.
    auto shown = bannerShow_.showCallback;
    Defer(0.0, [shown] {
        if (shown) shown();
    });
}

void LocalAdService::BannerHide(bool destroy) {
    GameObject* b = banner_.Get();
    // Read before the banner is hidden or destroyed, because the hide callback is due only if it
    // was showing.
    const bool wasVisible = b && b->ActiveSelf();
    if (b) {
        if (destroy) {
            GameObject::Destroy(b);
            banner_ = nullptr;
        } else {
            b->SetActive(false);
        }
    }
    // Applies even when no banner was built, so a banner loaded but not yet shown must also be
    // loaded again.
    if (destroy) bannerLoaded_ = false;
    auto hidden = bannerShow_.hideCallback;
    if (wasVisible)
        Defer(0.0, [hidden] {
            if (hidden) hidden();
        });
}

// Gives the banner's canvas root, not its child named Strip, and null while the banner is hidden.
GameObject* LocalAdService::BannerStrip() const {
    GameObject* b = banner_.Get();
    return b && b->ActiveSelf() ? b : nullptr;
}

void LocalAdService::BuildBanner() {
    GameObject* root = MakeCanvasRoot(kBannerName, kBannerSortingOrder);
    // PlaceBanner finds the strip through banner_, so this has to be set first.
    banner_ = root;
    AddButton(root, "Strip", texts_.banner, glm::vec2(0.5f, 0.0f), glm::vec2(960.0f, 150.0f), glm::vec2(0.0f),
              glm::vec4(0.93f, 0.93f, 0.95f, 1.0f), [this] {
                  // Read at the time of the press, so the callback is the one from the latest
                  // BannerShow.
                  auto clicked = bannerShow_.clickCallback;
                  Defer(0.0, [clicked] {
                      if (clicked) clicked();
                  });
              });
    root->Find("Strip/Label")->GetComponent<Text>()->SetColor(glm::vec4(0.2f, 0.2f, 0.25f, 1.0f));
    PlaceBanner();
}

// Does nothing until a banner exists, so it can be called at any time.
void LocalAdService::PlaceBanner() {
    GameObject* b = banner_.Get();
    GameObject* strip = b ? b->Find("Strip") : nullptr;
    RectTransform* r = strip ? strip->GetComponent<RectTransform>() : nullptr;
    if (!r) return;
    glm::vec2 a(0.5f);
    switch (bannerPosition_) {
        case BannerPosition::TopLeft: a = {0.0f, 1.0f}; break;
        case BannerPosition::TopCenter: a = {0.5f, 1.0f}; break;
        case BannerPosition::TopRight: a = {1.0f, 1.0f}; break;
        case BannerPosition::BottomLeft: a = {0.0f, 0.0f}; break;
        case BannerPosition::BottomCenter: a = {0.5f, 0.0f}; break;
        case BannerPosition::BottomRight: a = {1.0f, 0.0f}; break;
        case BannerPosition::Center: a = {0.5f, 0.5f}; break;
    }
    // The same point serves as anchor and pivot, which puts the strip's own corner on the
    // canvas's. For TopRight, (1, 1) lays its top right corner on the canvas's, and the zero
    // offset keeps it flush with the edges.
    r->SetAnchorMin(a);
    r->SetAnchorMax(a);
    r->SetPivot(a);
    r->SetAnchoredPosition(glm::vec2(0.0f));
}

}  // namespace engine

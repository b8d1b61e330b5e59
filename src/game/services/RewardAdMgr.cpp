// Rewarded ad loading, showing and the reward hand-off on the main loop.
#include "game/services/RewardAdMgr.h"

#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/services/AdService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/framework/EventArgsPool.h"
#include "game/framework/GpEventMgr.h"
#include "game/framework/GpEvtSystem.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/services/AdRetry.h"
#include "game/services/GAMgr.h"


namespace {

// An hourglass over the tapped button: the tap was taken and the ad is on its way.
engine::GameObject* MakeWaitingMark(engine::Button& button) {
    engine::GameObject* mark = engine::GameObject::Create(RewardAdMgr::kWaitingMarkName, button.gameObject());
    mark->AddComponent<engine::RectTransform>()->SetStretch();
    auto* dim = mark->AddComponent<engine::Image>();
    dim->SetColor(glm::vec4(0.0f, 0.0f, 0.0f, 0.45f));
    dim->raycastTarget = false;
    engine::GameObject* icon = engine::GameObject::Create("Icon", mark);
    icon->AddComponent<engine::RectTransform>()->SetStretch();
    auto* t = icon->AddComponent<engine::Text>();
    t->SetText("\xef\x89\x92");  // Font Awesome's hourglass
    t->SetFontSize(64.0f);
    return mark;
}

}  // namespace

void RewardAdMgr::Load(engine::PropReader& p) {
    p.String("_androidAdUnitId", _androidAdUnitId);
    p.String("_iOSAdUnitId", _iOSAdUnitId);
}

void RewardAdMgr::Start() {
    Instance = this;
    // The Android placement serves iOS too; the iOS one is kept only as a setting.
    _adUnitId = _androidAdUnitId;
    LoadAd();
}

void RewardAdMgr::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    ClearPending();
}

void RewardAdMgr::Update() {
    NormalDataHandler* data = NormalDataHandler::Instance();
    if (!unpaidChecked_ && data) {
        unpaidChecked_ = true;
        // An ad earned in a game that ended before its close.
        if (data->PayUnpaidAdReward()) GAMgr::SendAdEvent(engine::AdAction::RewardReceived, engine::AdType::RewardedVideo);
    }
    if (bForgetEarned_) {
        bForgetEarned_ = false;
        if (data) data->ClearUnpaidAdReward();
    }
    if (bEarned) {
        bEarned = false;
        if (data && payout.Empty()) {
            data->ClearUnpaidAdReward();
        } else if (data) {
            Msg::AdReward owed;
            owed.set_goldcount(payout.gold);
            owed.set_propundocount(payout.propUndo);
            owed.set_propaddrowcount(payout.propAddRow);
            owed.set_prophintcount(payout.propHint);
            owed.set_freegemstep(payout.freeGemStep);
            data->SetUnpaidAdReward(owed);
        }
    }
    if (bClosedEarly) {
        bClosedEarly = false;
        GpEvtSystem::PostEvent<AdClosedEarlyEvent>(GpEventMgr::Instance(), EventArgsPool::Get<AdClosedEarlyEvent>());
    }
    if (bComplete) {
        std::function<void()> reward = onComplete;
        bComplete = false;
        // The callback pays it now; both land in the same write.
        bEarned = false;
        bForgetEarned_ = false;
        if (data) data->ClearUnpaidAdReward();
        if (reward) reward();
        GAMgr::SendAdEvent(engine::AdAction::RewardReceived, engine::AdType::RewardedVideo);
    }
    // A waiting request lives as long as the button it came from is there to be seen.
    if (bShowPending_ && bPendingHasButton_) {
        engine::Button* from = pendingFrom_.Get();
        if (!from || !from->gameObject()->ActiveInHierarchy()) ClearPending();
    }
    if (retryAt_ >= 0.0) engine::Runtime::Current().WakeAt(retryAt_);
    if (retryAt_ >= 0.0 && AdRetry::Now() >= retryAt_) {
        retryAt_ = -1.0;
        RequestLoad();
    }
}

void RewardAdMgr::LoadAd() {
    bLoaded = false;
    adReady_ = false;
    if (loading_) return;
    if (!engine::AdService::Current()) {
        engine::Log::Warning("RewardAdMgr: no ad service installed");
        return;
    }
    engine::Log::Info("Loading Ad: " + _adUnitId);
    RequestLoad();
}

void RewardAdMgr::RequestLoad() {
    engine::AdService* service = engine::AdService::Current();
    if (loading_ || !service) return;
    retryAt_ = -1.0;
    // Raised before the call: a service may answer from inside it.
    loading_ = true;
    service->Load(_adUnitId, this);
}

void RewardAdMgr::ScheduleRetry(double at) {
    if (retryAt_ < 0.0 || at < retryAt_) retryAt_ = at;
}

void RewardAdMgr::ShowAd(std::function<void()> callback, engine::Button* from, Payout reward) {
    engine::AdService* service = engine::AdService::Current();
    if (!service) {
        engine::Log::Warning("RewardAdMgr: no ad service installed");
        return;
    }
    ClearPending();
    if (showing_) {
        // An ad already on screen: its reward becomes this request's.
        onComplete = std::move(callback);
        payout = reward;
        showingFrom_ = from;
        // Already earned: what the record keeps for it is this request's now.
        if (viewEarned_) bEarned = true;
        return;
    }
    if (bLoaded && adReady_) {
        onComplete = std::move(callback);
        payout = reward;
        showingFrom_ = from;
        ShowNow();
        return;
    }
    // Not ready: keep the request rather than drop the tap, and fetch the ad now, not after a backoff.
    engine::Log::Info("Rewarded ad not ready yet: " + _adUnitId + " opens once it has loaded");
    Pend(std::move(callback), from, reward);
    if (!loading_) RequestLoad();
}

void RewardAdMgr::Pend(std::function<void()> callback, engine::Button* from, Payout reward) {
    bShowPending_ = true;
    pendingComplete_ = std::move(callback);
    pendingPayout_ = reward;
    bPendingHasButton_ = from != nullptr;
    pendingFrom_ = from;
    if (from) waitingMark_ = MakeWaitingMark(*from);
}

void RewardAdMgr::ShowNow() {
    adReady_ = false;
    showing_ = true;
    if (engine::AdService* service = engine::AdService::Current()) service->Show(_adUnitId, this);
}

void RewardAdMgr::ClearPending() {
    if (engine::GameObject* mark = waitingMark_.Get()) engine::GameObject::Destroy(mark);
    waitingMark_ = nullptr;
    bShowPending_ = false;
    bPendingHasButton_ = false;
    pendingComplete_ = nullptr;
    pendingPayout_ = {};
    pendingFrom_ = nullptr;
}

void RewardAdMgr::ForgetEarned() {
    viewEarned_ = false;
    bEarned = false;
    bForgetEarned_ = true;
}

void RewardAdMgr::OnAdLoaded(const std::string& adUnitId) {
    engine::Log::Info("Ad Loaded: " + adUnitId);
    if (adUnitId != _adUnitId) return;
    bLoaded = true;
    adReady_ = true;
    loading_ = false;
    failures_ = 0;
    if (bShowPending_) {
        onComplete = std::move(pendingComplete_);
        payout = pendingPayout_;
        showingFrom_ = pendingFrom_;
        ClearPending();
        ShowNow();
    }
}

void RewardAdMgr::OnAdFailedToLoad(const std::string& adUnitId, engine::AdLoadError error,
                                   const std::string& message) {
    engine::Log::Info("Error loading Ad Unit " + adUnitId + ": " + engine::AdErrorName(error) + " - " + message);
    if (adUnitId != _adUnitId) return;
    loading_ = false;
    // Later, never from inside this report: without a service every load fails at once.
    ScheduleRetry(AdRetry::Now() + AdRetry::DelaySeconds(++failures_));
}

void RewardAdMgr::OnShowFailure(const std::string& adUnitId, engine::AdShowError error, const std::string& message) {
    engine::Log::Info("Error showing Ad Unit " + adUnitId + ": " + engine::AdErrorName(error) + " - " + message);
    if (adUnitId != _adUnitId) return;
    adReady_ = false;
    showing_ = false;
    ForgetEarned();
    // The player asked for an ad: the request waits for the next one instead of vanishing.
    if (onComplete && !bShowPending_) {
        std::function<void()> request = std::move(onComplete);
        onComplete = nullptr;
        Pend(std::move(request), showingFrom_.Get(), payout);
    }
    // A fresh ad on the next frame; a load already out or a backoff already waiting covers it.
    if (!loading_) ScheduleRetry(AdRetry::Now());
}

void RewardAdMgr::OnShowComplete(const std::string& adUnitId, engine::AdShowCompletionState state) {
    if (adUnitId != _adUnitId) return;
    showing_ = false;
    // A view that was not watched through leaves the ad to be shown again.
    if (state != engine::AdShowCompletionState::COMPLETED) {
        adReady_ = true;
        bClosedEarly = true;
        ForgetEarned();
        return;
    }
    engine::Log::Info("Rewarded ad completed: " + adUnitId);
    viewEarned_ = false;
    bComplete = true;
    // bLoaded stays true meanwhile: the next ad is on its way.
    RequestLoad();
}

void RewardAdMgr::OnShowRewardEarned(const std::string& adUnitId) {
    // Only raised here: the record is written from the main loop's tick, as the reward is paid.
    if (adUnitId != _adUnitId || !showing_) return;
    viewEarned_ = true;
    bEarned = true;
}

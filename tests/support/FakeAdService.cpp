// The recording, test-driven ad service.
#include "support/FakeAdService.h"

#include <algorithm>

namespace engine {

// Stands in for an ad network with no timing of its own: each service call is logged and its
// listener or options kept, and nothing is answered until the test calls the matching Fire method.
// Initialization and load requests wait in queues, oldest first, while shows hold one listener per
// placement and the banner has a single set of state. Fire methods that end a request remove it
// before calling out, so a listener may make a new request from inside its callback. A request
// whose listener is gone is still used up, though the Fire returns false.
void FakeAdService::Initialize(const std::string& gameId, bool testMode, IAdInitializationListener* listener) {
    calls_.push_back({CallKind::Initialize, gameId, testMode});
    initListeners_.emplace_back(listener);
}

void FakeAdService::Load(const std::string& adUnitId, IAdLoadListener* listener) {
    calls_.push_back({CallKind::Load, adUnitId});
    // Loads of the same unit queue up rather than replace each other: two Load calls need two Fire
    // calls to answer both.
    loads_[adUnitId].emplace_back(listener);
}

void FakeAdService::Show(const std::string& adUnitId, IAdShowListener* listener) {
    calls_.push_back({CallKind::Show, adUnitId});
    // A second Show of the same unit replaces the first listener, which then gets no further
    // callbacks.
    shows_[adUnitId] = AdListenerRef<IAdShowListener>(listener);
}

void FakeAdService::BannerSetPosition(BannerPosition position) {
    Call call{CallKind::BannerSetPosition, ""};
    call.position = position;
    calls_.push_back(call);
    bannerPosition_ = position;
}

void FakeAdService::BannerLoad(const std::string& adUnitId, BannerLoadOptions options) {
    calls_.push_back({CallKind::BannerLoad, adUnitId});
    bannerUnit_ = adUnitId;
    // Only one banner load is pending at a time; a new one replaces the callbacks of the one
    // before.
    bannerLoad_ = std::move(options);
    bannerLoading_ = true;
}

void FakeAdService::BannerShow(const std::string& adUnitId, BannerShowOptions options) {
    calls_.push_back({CallKind::BannerShow, adUnitId});
    // Kept even when the banner does not become visible, so the hide callback can still be fired.
    bannerShow_ = std::move(options);
    // A banner shows only once its placement has loaded, as the real service insists.
    if (bannerLoaded_ && adUnitId == bannerUnit_) bannerVisible_ = true;
}

void FakeAdService::BannerHide(bool destroy) {
    Call call{CallKind::BannerHide, bannerUnit_};
    call.destroy = destroy;
    calls_.push_back(call);
    bannerVisible_ = false;
    // A plain hide keeps the banner loaded, so a later BannerShow works at once; after a destroy
    // it has to load again first.
    if (destroy) bannerLoaded_ = false;
}

bool FakeAdService::FireInitializationComplete() {
    if (initListeners_.empty()) return false;
    auto ref = initListeners_.front();
    initListeners_.pop_front();
    // Set before the listener runs, so IsInitialized is already true inside its callback, and set
    // even when the listener is gone.
    initialized_ = true;
    IAdInitializationListener* listener = ref.Get();
    if (!listener) return false;
    listener->OnInitializationComplete();
    return true;
}

bool FakeAdService::FireInitializationFailed(AdInitializationError error, const std::string& message) {
    if (initListeners_.empty()) return false;
    auto ref = initListeners_.front();
    initListeners_.pop_front();
    IAdInitializationListener* listener = ref.Get();
    if (!listener) return false;
    listener->OnInitializationFailed(error, message);
    return true;
}

bool FakeAdService::FireAdLoaded(const std::string& adUnitId) {
    auto it = loads_.find(adUnitId);
    if (it == loads_.end() || it->second.empty()) return false;
    auto ref = it->second.front();
    it->second.pop_front();
    IAdLoadListener* listener = ref.Get();
    if (!listener) return false;
    listener->OnAdLoaded(adUnitId);
    return true;
}

bool FakeAdService::FireAdFailedToLoad(const std::string& adUnitId, AdLoadError error, const std::string& message) {
    auto it = loads_.find(adUnitId);
    if (it == loads_.end() || it->second.empty()) return false;
    auto ref = it->second.front();
    it->second.pop_front();
    IAdLoadListener* listener = ref.Get();
    if (!listener) return false;
    listener->OnAdFailedToLoad(adUnitId, error, message);
    return true;
}

bool FakeAdService::FireShowStart(const std::string& adUnitId) {
    // Looked up with find, since operator[] would add an entry and make IsShowing report a show
    // that was never asked for. Start and click leave the entry in place for the callbacks that
    // follow.
    auto it = shows_.find(adUnitId);
    IAdShowListener* listener = it == shows_.end() ? nullptr : it->second.Get();
    if (!listener) return false;
    listener->OnShowStart(adUnitId);
    return true;
}

bool FakeAdService::FireShowClick(const std::string& adUnitId) {
    auto it = shows_.find(adUnitId);
    IAdShowListener* listener = it == shows_.end() ? nullptr : it->second.Get();
    if (!listener) return false;
    listener->OnShowClick(adUnitId);
    return true;
}

bool FakeAdService::FireShowComplete(const std::string& adUnitId, AdShowCompletionState state) {
    auto it = shows_.find(adUnitId);
    if (it == shows_.end()) return false;
    // Copied out because the erase destroys the map's own reference.
    auto ref = it->second;
    shows_.erase(it);  // before the call: the listener may show again from inside it
    IAdShowListener* listener = ref.Get();
    if (!listener) return false;
    listener->OnShowComplete(adUnitId, state);
    return true;
}

bool FakeAdService::FireShowFailure(const std::string& adUnitId, AdShowError error, const std::string& message) {
    auto it = shows_.find(adUnitId);
    if (it == shows_.end()) return false;
    auto ref = it->second;
    shows_.erase(it);
    IAdShowListener* listener = ref.Get();
    if (!listener) return false;
    listener->OnShowFailure(adUnitId, error, message);
    return true;
}

bool FakeAdService::FireBannerLoaded() {
    if (!bannerLoading_) return false;
    // Cleared before the callback, so a BannerLoad made inside it sets the flag again and stays
    // pending.
    bannerLoading_ = false;
    bannerLoaded_ = true;
    auto callback = bannerLoad_.loadCallback;  // a copy: the callback may load or show again
    if (callback) callback();
    return true;
}

bool FakeAdService::FireBannerError(const std::string& message) {
    if (!bannerLoading_) return false;
    bannerLoading_ = false;
    auto callback = bannerLoad_.errorCallback;
    if (callback) callback(message);
    return true;
}

bool FakeAdService::FireBannerClick() {
    if (!bannerVisible_) return false;
    auto callback = bannerShow_.clickCallback;
    if (callback) callback();
    return true;
}

bool FakeAdService::FireBannerShown() {
    if (!bannerVisible_) return false;
    auto callback = bannerShow_.showCallback;
    if (callback) callback();
    return true;
}

bool FakeAdService::FireBannerHidden() {
    // Not tied to bannerVisible_, because BannerHide has already cleared that by the time a test
    // reports the hide. The result tells whether a hide callback was set.
    auto callback = bannerShow_.hideCallback;
    if (callback) callback();
    return static_cast<bool>(callback);
}

int FakeAdService::CountCalls(CallKind kind, const std::string& adUnitId) const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) {
        // An empty unit id matches calls for every unit, which is what the default argument relies
        // on.
        return c.kind == kind && (adUnitId.empty() || c.adUnitId == adUnitId);
    }));
}

size_t FakeAdService::PendingLoads(const std::string& adUnitId) const {
    auto it = loads_.find(adUnitId);
    return it == loads_.end() ? 0 : it->second.size();
}

}  // namespace engine

// The installed ad service and the names of its enumerations.
#include "engine/services/AdService.h"

#include "engine/core/Runtime.h"

namespace engine {

// Reaches the ad service held by the current runtime and turns the ad enumerations into fixed
// upper-case words for logs. The service pointer lives in the runtime, not here, so switching
// runtimes switches the service. The name functions return string literals, which callers may keep
// without copying.
AdService* AdService::Current() { return Runtime::HasCurrent() ? Runtime::Current().Ads() : nullptr; }

void AdService::SetCurrent(AdService* service) {
    // Clearing with null when no runtime exists does nothing, so teardown code can call this late.
    // A non-null service goes on to Runtime::Current() even without that check passing.
    if (service || Runtime::HasCurrent()) Runtime::Current().SetAds(service);
}

// Unknown leaves the switch and shares the final return with values outside the enumeration. With
// no default case, compilers can warn when a new enumerator lacks a name.
const char* AdErrorName(AdInitializationError error) {
    switch (error) {
        case AdInitializationError::InternalError: return "INTERNAL_ERROR";
        case AdInitializationError::InvalidArgument: return "INVALID_ARGUMENT";
        case AdInitializationError::AdBlockerDetected: return "AD_BLOCKER_DETECTED";
        case AdInitializationError::Unknown: break;
    }
    return "UNKNOWN";
}

const char* AdErrorName(AdLoadError error) {
    switch (error) {
        case AdLoadError::InitializeFailed: return "INITIALIZE_FAILED";
        case AdLoadError::InternalError: return "INTERNAL_ERROR";
        case AdLoadError::InvalidArgument: return "INVALID_ARGUMENT";
        case AdLoadError::NoFill: return "NO_FILL";
        case AdLoadError::Timeout: return "TIMEOUT";
        case AdLoadError::Unknown: break;
    }
    return "UNKNOWN";
}

const char* AdErrorName(AdShowError error) {
    switch (error) {
        case AdShowError::NotInitialized: return "NOT_INITIALIZED";
        case AdShowError::NotReady: return "NOT_READY";
        case AdShowError::VideoPlayerError: return "VIDEO_PLAYER_ERROR";
        case AdShowError::InvalidArgument: return "INVALID_ARGUMENT";
        case AdShowError::NoConnection: return "NO_CONNECTION";
        case AdShowError::AlreadyShowing: return "ALREADY_SHOWING";
        case AdShowError::InternalError: return "INTERNAL_ERROR";
        case AdShowError::Timeout: return "TIMEOUT";
        case AdShowError::Unknown: break;
    }
    return "UNKNOWN";
}

const char* AdCompletionName(AdShowCompletionState state) {
    switch (state) {
        case AdShowCompletionState::COMPLETED: return "COMPLETED";
        case AdShowCompletionState::SKIPPED: return "SKIPPED";
        case AdShowCompletionState::UNKNOWN: break;
    }
    return "UNKNOWN";
}

}  // namespace engine

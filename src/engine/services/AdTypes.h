// Errors, completion states, banner positions and banner callbacks of the ad service.
#pragma once

#include <functional>
#include <string>

namespace engine {

enum class AdInitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class AdLoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class AdShowError {
    Unknown,
    NotInitialized,
    NotReady,
    VideoPlayerError,
    InvalidArgument,
    NoConnection,
    AlreadyShowing,
    InternalError,
    Timeout
};
// How a view ended: watched to the end, skipped, or the service could not tell.
enum class AdShowCompletionState { COMPLETED, SKIPPED, UNKNOWN };
enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

// Names as they appear in log lines ("NO_FILL", "COMPLETED", ...).
const char* AdErrorName(AdInitializationError error);
const char* AdErrorName(AdLoadError error);
const char* AdErrorName(AdShowError error);
const char* AdCompletionName(AdShowCompletionState state);

// Callbacks of the banner; a component passing them captures Refs, never raw pointers.
struct BannerLoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};

struct BannerShowOptions {
    std::function<void()> clickCallback;
    std::function<void()> showCallback;
    std::function<void()> hideCallback;
};

}  // namespace engine

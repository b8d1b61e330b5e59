// The recording analytics fake's scripted permission answer.
#include "support/AnalyticsRecorder.h"

namespace engine {

// Counts the request before looking at the listener, so a null listener still counts, then makes
// the one callback that matches answer. The reply arrives synchronously, before the request
// returns.
void AnalyticsRecorder::RequestTrackingAuthorization(AnalyticsTrackingListener* listener) {
    ++trackingRequests;
    if (!listener) return;
    switch (answer) {
        case TrackingAuthorization::NotDetermined: listener->OnTrackingNotDetermined(); break;
        case TrackingAuthorization::Restricted: listener->OnTrackingRestricted(); break;
        case TrackingAuthorization::Denied: listener->OnTrackingDenied(); break;
        case TrackingAuthorization::Authorized: listener->OnTrackingAuthorized(); break;
    }
}

}  // namespace engine

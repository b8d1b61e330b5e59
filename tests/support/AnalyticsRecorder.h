// A fake analytics client for tests: records every call and answers the permission request as told.
#pragma once

#include <string>
#include <vector>

#include "engine/services/AnalyticsService.h"

namespace engine {

// Flattens progression, design and ad calls into one list of three-string events in call order, so
// a test can compare a whole sequence with ==. Initialization and permission requests only raise
// counters and add no event. Set answer before the code under test asks for permission, because
// the reply is given inside the request.
class AnalyticsRecorder : public AnalyticsService {
public:
    struct Event {
        std::string kind;  // "progression", "design" or "ad"
        std::string name;
        std::string detail;
        bool operator==(const Event&) const = default;
    };

    TrackingAuthorization answer = TrackingAuthorization::Authorized;
    int initializeCalls = 0;
    int trackingRequests = 0;
    std::vector<Event> events;

    void Initialize() override { ++initializeCalls; }
    bool IsInitialized() const override { return initializeCalls > 0; }
    void RequestTrackingAuthorization(AnalyticsTrackingListener* listener) override;
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression) override {
        events.push_back({"progression", progression, ToString(status)});
    }
    void AddDesignEvent(const std::string& eventId) override { events.push_back({"design", eventId, ""}); }
    void AddDesignEvent(const std::string& eventId, float eventValue) override {
        // The value is kept as FormatValue's text, so an expected event must hold the same text,
        // not a number.
        events.push_back({"design", eventId, FormatValue(eventValue)});
    }
    void AddAdEvent(AdAction action, AdType adType, const std::string& adSdkName,
                    const std::string& adPlacement) override {
        events.push_back({"ad", ToString(action), ToString(adType) + " " + adSdkName + " " + adPlacement});
    }
};

}  // namespace engine

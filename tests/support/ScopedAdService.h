// Installs an ad service for a scope and restores the previous one after.
#pragma once

#include "engine/services/AdService.h"

namespace engine {

// Installs a service for a test and restores the previous one after.
class ScopedAdService {
public:
    explicit ScopedAdService(AdService& service) : previous_(AdService::Current()) { AdService::SetCurrent(&service); }
    ~ScopedAdService() { AdService::SetCurrent(previous_); }
    ScopedAdService(const ScopedAdService&) = delete;
    ScopedAdService& operator=(const ScopedAdService&) = delete;

private:
    AdService* previous_;
};

}  // namespace engine

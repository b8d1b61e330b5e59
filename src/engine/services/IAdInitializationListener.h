// Hears how initialising the ad service ended.
#pragma once

#include <string>

#include "engine/services/AdTypes.h"

namespace engine {

class IAdInitializationListener {
public:
    virtual ~IAdInitializationListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdInitializationError error, const std::string& message) = 0;
};

}  // namespace engine

// Object identity and lifetime tokens.
#include "engine/core/Object.h"

#include <typeinfo>

#include "engine/core/TypeName.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {
// Gives each object an id, counted from 1 across all runtimes, and a life token that its
// destructor marks dead, which is how a Ref learns to read null.
uint32_t g_nextInstanceId = 1;
}

Object::Object() : life_(std::make_shared<Life>()), id_(g_nextInstanceId++) {}

Object::~Object() { life_->alive = false; }

std::string Object::DebugName() const { return TypeName(typeid(*this)); }

void LogNullRef(const char* what) {
    Log::Warning(std::string("skipped ") + what + ": the object was destroyed");
}

}  // namespace engine

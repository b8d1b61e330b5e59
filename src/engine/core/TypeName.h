// Readable class names from type identities, for log lines such as "ProcedureLaunch:Enter".
#pragma once

#include <string>
#include <typeinfo>

namespace engine {

std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeNameOf() {
    return TypeName(typeid(T));
}

}  // namespace engine

// Reads a component's settings from a template, refusing keys the component does not know.
#pragma once

#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <google/protobuf/struct.pb.h>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Component;

// Thrown while building a template; the message names the file and the JSON path.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// References to other objects of the same tree are resolved once the whole tree exists.
struct PendingRef {
    std::string path;    // from the template root; "" is the root itself
    std::string where;   // file and JSON path, for errors
    std::function<void(GameObject*)> assign;
};

class PropReader {
public:
    PropReader(const google::protobuf::Struct* props, std::string where, std::vector<PendingRef>* refs);

    bool Has(const std::string& key) const;
    // Each getter leaves `out` unchanged when the key is absent, and returns whether it was there.
    bool Float(const std::string& key, float& out);
    bool Int(const std::string& key, int& out);
    bool Bool(const std::string& key, bool& out);
    bool String(const std::string& key, std::string& out);
    bool Vec2(const std::string& key, glm::vec2& out);
    bool Vec3(const std::string& key, glm::vec3& out);
    bool Vec4(const std::string& key, glm::vec4& out);
    // Colours as [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
    bool Color(const std::string& key, glm::vec4& out);
    bool Floats(const std::string& key, std::vector<float>& out);
    bool Ints(const std::string& key, std::vector<int>& out);
    bool Strings(const std::string& key, std::vector<std::string>& out);
    bool Colors(const std::string& key, std::vector<glm::vec4>& out);
    // A nested object of settings read by its own reader.
    bool Object(const std::string& key, const std::function<void(PropReader&)>& read);
    bool ObjectList(const std::string& key, const std::function<void(PropReader&)>& read);

    // Object and component references by path from the template root.
    bool ObjectRef(const std::string& key, Ref<GameObject>& out);
    bool ObjectRefs(const std::string& key, std::vector<Ref<GameObject>>& out);
    template <class T>
    bool ComponentRef(const std::string& key, Ref<T>& out);
    template <class T>
    bool ComponentRefs(const std::string& key, std::vector<Ref<T>>& out);

    // Errors on any key no getter asked for. Called after Load.
    void ExpectEmpty() const;
    void CheckAllUsed() const;
    [[noreturn]] void Fail(const std::string& key, const std::string& message) const;
    const std::string& Where() const { return where_; }

private:
    const google::protobuf::Value* Get(const std::string& key);
    void AddRef(const std::string& key, const std::string& path, std::function<void(GameObject*)> assign);
    template <class T>
    static T* FindComponentOn(GameObject* go);

    const google::protobuf::Struct* props_;
    std::string where_;
    std::vector<PendingRef>* refs_;
    std::set<std::string> used_;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
T* PropReader::FindComponentOn(GameObject* go) {
    return go ? go->GetComponent<T>() : nullptr;
}

template <class T>
bool PropReader::ComponentRef(const std::string& key, Ref<T>& out) {
    std::string path;
    if (!String(key, path)) return false;
    std::string where = where_ + "." + key;
    AddRef(key, path, [&out, where](GameObject* go) {
        T* c = FindComponentOn<T>(go);
        if (!c) throw TemplateError(where + ": no component of the wanted type on \"" + (go ? go->Path() : "?") + "\"");
        out = Ref<T>(c);
    });
    return true;
}

template <class T>
bool PropReader::ComponentRefs(const std::string& key, std::vector<Ref<T>>& out) {
    std::vector<std::string> paths;
    if (!Strings(key, paths)) return false;
    out.assign(paths.size(), Ref<T>());
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string where = where_ + "." + key + "[" + std::to_string(i) + "]";
        AddRef(key, paths[i], [&out, i, where](GameObject* go) {
            T* c = FindComponentOn<T>(go);
            if (!c) throw TemplateError(where + ": no component of the wanted type");
            out[i] = Ref<T>(c);
        });
    }
    return true;
}

}  // namespace engine

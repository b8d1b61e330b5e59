// A template or scene file read from its proto3 JSON: a tree of nodes ready to instantiate.
#pragma once

#include <memory>
#include <string>

#include "engine/core/EngineTemplate.pb.h"

namespace engine {

class ComponentRegistry;
class GameObject;
class Runtime;

class TemplateAsset {
public:
    // Parses a template ({"root": {...}}) or a scene ({"roots": [...]}); on failure returns null and
    // sets error to a message naming the file and the JSON path. Component types are checked against
    // `types` (by default the current runtime's).
    static std::shared_ptr<TemplateAsset> Parse(const std::string& text, const std::string& source,
                                                std::string& error, const ComponentRegistry* types = nullptr);

    const std::string& Source() const { return source_; }
    bool IsScene() const { return isScene_; }
    const schema::SceneFile& Roots() const { return roots_; }

private:
    std::string source_;
    bool isScene_ = false;
    schema::SceneFile roots_;  // a template is a scene of one root
};

// Builds object trees from nodes; used by Runtime::Instantiate and scene activation.
class TemplateBuilder {
public:
    // Returns the roots built, or an empty list after logging an error (nothing is left behind).
    static std::vector<GameObject*> Build(Runtime& rt, const TemplateAsset& tpl, GameObject* parent, class Scene* scene);
};

}  // namespace engine

// Template reading (strict, with JSON paths in errors) and instantiation.
#include "engine/core/TemplateAsset.h"

#include <google/protobuf/util/json_util.h>

#include "engine/assets/AssetSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/PropReader.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"

namespace engine {

using google::protobuf::Struct;
using google::protobuf::Value;

namespace {

// Ends the read or build at once: the throw unwinds the recursion up to Parse, which turns it into
// an error string, or to TemplateBuilder::Build, which logs it and cleans up.
[[noreturn]] void Fail(const std::string& where, const std::string& msg) { throw TemplateError(where + ": " + msg); }

// Appends to `out`, so the exact count demanded here is what lets ApplyNode take a size of 3 as
// "given" and 0 as "left out".
void ReadFloats(const Value& v, const std::string& where, int n, google::protobuf::RepeatedField<float>* out) {
    if (v.kind_case() != Value::kListValue || v.list_value().values_size() != n)
        Fail(where, "expected " + std::to_string(n) + " numbers");
    for (const auto& e : v.list_value().values()) {
        if (e.kind_case() != Value::kNumberValue) Fail(where, "expected numbers");
        out->Add(float(e.number_value()));
    }
}

void ReadNode(const Value& v, const std::string& where, schema::Node* node, const ComponentRegistry& types);

void ReadComponent(const Value& v, const std::string& where, schema::ComponentSpec* spec,
                   const ComponentRegistry& types) {
    if (v.kind_case() != Value::kStructValue) Fail(where, "expected an object");
    for (const auto& [key, val] : v.struct_value().fields()) {
        const std::string at = where + "." + key;
        if (key == "type") {
            if (val.kind_case() != Value::kStringValue) Fail(at, "expected a string");
            spec->set_type(val.string_value());
        } else if (key == "props") {
            if (val.kind_case() != Value::kStructValue) Fail(at, "expected an object");
            *spec->mutable_props() = val.struct_value();
        } else {
            Fail(at, "unknown key");
        }
    }
    // Checked after the loop because a protobuf map yields its keys in no fixed order, so "props"
    // may come before "type". A missing type and an empty one end up the same here.
    if (spec->type().empty()) Fail(where, "component without a type");
    if (!types.Knows(spec->type())) Fail(where + ".type", "unknown component type \"" + spec->type() + "\"");
}

// Recurses through "children", growing the path as it goes, as in "a.json:
// root.children[1].components[0].type". A "template" value is stored as text and not opened:
// BuildNode loads it at build time, so a path to nothing still passes here.
void ReadNode(const Value& v, const std::string& where, schema::Node* node, const ComponentRegistry& types) {
    if (v.kind_case() != Value::kStructValue) Fail(where, "expected an object");
    for (const auto& [key, val] : v.struct_value().fields()) {
        const std::string at = where + "." + key;
        if (key == "name") {
            if (val.kind_case() != Value::kStringValue) Fail(at, "expected a string");
            node->set_name(val.string_value());
        } else if (key == "inactive") {
            if (val.kind_case() != Value::kBoolValue) Fail(at, "expected true or false");
            node->set_inactive(val.bool_value());
        } else if (key == "position") {
            ReadFloats(val, at, 3, node->mutable_position());
        } else if (key == "rotation") {
            ReadFloats(val, at, 3, node->mutable_rotation());
        } else if (key == "scale") {
            ReadFloats(val, at, 3, node->mutable_scale());
        } else if (key == "template") {
            if (val.kind_case() != Value::kStringValue) Fail(at, "expected a string");
            node->set_template_(val.string_value());
        } else if (key == "components" || key == "children") {
            if (val.kind_case() != Value::kListValue) Fail(at, "expected a list");
            int i = 0;
            for (const auto& e : val.list_value().values()) {
                const std::string item = at + "[" + std::to_string(i++) + "]";
                if (key == "components")
                    ReadComponent(e, item, node->add_components(), types);
                else
                    ReadNode(e, item, node->add_children(), types);
            }
        } else {
            Fail(at, "unknown key");
        }
    }
}

}  // namespace

// Works in two passes: protobuf checks the JSON syntax and gives a generic Struct, then ReadNode
// copies that into schema nodes by hand, which is how a mistake gets its path. `error` is left as
// it was on success; on failure the half-filled asset goes away with its pointer.
std::shared_ptr<TemplateAsset> TemplateAsset::Parse(const std::string& text, const std::string& source,
                                                    std::string& error, const ComponentRegistry* types) {
    const ComponentRegistry& known = types ? *types : Runtime::Current().ComponentTypes();
    Struct doc;
    auto status = google::protobuf::util::JsonStringToMessage(text, &doc);
    if (!status.ok()) {
        error = source + ": not valid JSON: " + std::string(status.message());
        return nullptr;
    }
    auto tpl = std::make_shared<TemplateAsset>();
    tpl->source_ = source;
    try {
        for (const auto& [key, val] : doc.fields()) {
            if (key == "root") {
                ReadNode(val, source + ": root", tpl->roots_.add_roots(), known);
            } else if (key == "roots") {
                tpl->isScene_ = true;
                if (val.kind_case() != Value::kListValue) Fail(source + ": roots", "expected a list");
                int i = 0;
                for (const auto& e : val.list_value().values())
                    ReadNode(e, source + ": roots[" + std::to_string(i++) + "]", tpl->roots_.add_roots(), known);
            } else {
                Fail(source + ": " + key, "unknown key");
            }
        }
        // Build uses roots[0] of a template without checking, so the count must hold from here on.
        // A scene may have an empty list of roots.
        if (!tpl->isScene_ && tpl->roots_.roots_size() != 1) Fail(source, "a template needs exactly one \"root\"");
    } catch (const TemplateError& e) {
        error = e.what();
        return nullptr;
    }
    return tpl;
}

namespace {

// State for building one template file. A nested template gets a context of its own, whose `built`
// list is handed to the outer one whether it succeeds or throws.
struct BuildContext {
    explicit BuildContext(Runtime& runtime) : rt(runtime) {}
    Runtime& rt;
    // References wait here until the whole tree stands, since one may point at an object built
    // later.
    std::vector<PendingRef> refs;
    std::vector<GameObject*> built;  // top-level objects, destroyed again if building fails
    // The parent the whole build hangs under, null for objects without one. An object created
    // directly under it counts as top-level and goes into `built`.
    GameObject* topParent = nullptr;
    int depth = 0;
};

GameObject* BuildNode(const schema::Node& node, GameObject* parent, const std::string& where, BuildContext& ctx);

// Lays a node over an object that is either new or the finished root of a nested template. Fields
// the node leaves out keep what the object has, and "inactive" can switch the object off but not
// back on.
void ApplyNode(const schema::Node& node, GameObject* go, const std::string& where, BuildContext& ctx) {
    if (!node.name().empty()) go->SetName(node.name());
    if (node.inactive()) go->SetActive(false);
    Transform& t = go->transform();
    if (node.position_size() == 3) t.SetLocalPosition({node.position(0), node.position(1), node.position(2)});
    if (node.rotation_size() == 3)
        t.SetLocalEulerAngles({node.rotation(0), node.rotation(1), node.rotation(2)});
    if (node.scale_size() == 3) t.SetLocalScale({node.scale(0), node.scale(1), node.scale(2)});
    for (int i = 0; i < node.components_size(); ++i) {
        const auto& spec = node.components(i);
        const std::string at = where + ".components[" + std::to_string(i) + "]";
        auto comp = ctx.rt.ComponentTypes().Make(spec.type());
        // Parse may have checked the types against another registry than this runtime's, so an
        // unknown one can still turn up.
        if (!comp) Fail(at + ".type", "unknown component type \"" + spec.type() + "\"");
        Component* c = go->AttachComponent(std::move(comp));
        // Loading adds to ctx.refs the references to be resolved later; the check for unused props
        // has to follow Load, which does the reading.
        PropReader reader(spec.has_props() ? &spec.props() : nullptr, at + ".props", &ctx.refs);
        c->Load(reader);
        reader.CheckAllUsed();
    }
    for (int i = 0; i < node.children_size(); ++i)
        BuildNode(node.children(i), go, where + ".children[" + std::to_string(i) + "]", ctx);
}

// Creates the object for a node, or builds the template it names and then applies the node on top.
// ApplyNode calls back here for children, so parents exist before their children.
GameObject* BuildNode(const schema::Node& node, GameObject* parent, const std::string& where, BuildContext& ctx) {
    Runtime& rt = ctx.rt;
    if (!node.template_().empty()) {
        // Counts nesting, not the total of templates: it goes down again after each success, so
        // siblings do not add up. Sixteen levels pass and the seventeenth fails, which stops a
        // template that includes itself.
        if (++ctx.depth > 16) Fail(where + ".template", "templates nest too deep (a template including itself?)");
        auto nested = rt.Assets().LoadTemplate(node.template_());
        if (!nested) Fail(where + ".template", "no template at \"" + node.template_() + "\"");
        // A scene file can be named here too; only a file of exactly one root can be nested.
        if (nested->Roots().roots_size() != 1)
            Fail(where + ".template", "\"" + node.template_() + "\" has " +
                                          std::to_string(nested->Roots().roots_size()) + " roots, not one");
        // A nested template's references resolve against its own root.
        BuildContext inner{rt};
        inner.depth = ctx.depth;
        // Without this, a nested root placed directly under the outer parent would not be recorded
        // for cleanup.
        inner.topParent = ctx.topParent;
        GameObject* go = nullptr;
        try {
            go = BuildNode(nested->Roots().roots(0), parent, nested->Source() + ": root", inner);
            // Resolved before the including node is applied, so these paths cannot reach children
            // which that node adds.
            for (auto& r : inner.refs) {
                GameObject* target = r.path.empty() ? go : go->Find(r.path);
                if (!target) Fail(r.where, "no object at \"" + r.path + "\"");
                r.assign(target);
            }
        } catch (...) {
            // Passes the objects outward before rethrowing, as `inner` is about to vanish and
            // Build destroys what its own context lists.
            ctx.built.insert(ctx.built.end(), inner.built.begin(), inner.built.end());
            throw;
        }
        ctx.built.insert(ctx.built.end(), inner.built.begin(), inner.built.end());
        --ctx.depth;
        ApplyNode(node, go, where, ctx);
        return go;
    }
    GameObject* go = rt.CreateObject(node.name().empty() ? "GameObject" : node.name(), parent);
    // Recorded before ApplyNode, which may throw, so that a half-built object is destroyed too.
    if (parent == ctx.topParent) ctx.built.push_back(go);
    ApplyNode(node, go, where, ctx);
    return go;
}

}  // namespace

// Creates all objects with Awake suspended, then assigns the references, then resumes, so no
// component wakes to a reference still unset. Both exits resume Awake before putting the earlier
// active scene back.
std::vector<GameObject*> TemplateBuilder::Build(Runtime& rt, const TemplateAsset& tpl, GameObject* parent, Scene* scene) {
    Scene* previousActive = rt.ActiveScene();
    if (scene) rt.SetActiveScene(scene);
    rt.SuspendAwake();
    BuildContext ctx{rt};
    ctx.topParent = parent;
    std::vector<GameObject*> roots;
    try {
        for (int i = 0; i < tpl.Roots().roots_size(); ++i) {
            const std::string where =
                tpl.Source() + ": " + (tpl.IsScene() ? "roots[" + std::to_string(i) + "]" : std::string("root"));
            roots.push_back(BuildNode(tpl.Roots().roots(i), parent, where, ctx));
        }
        for (auto& r : ctx.refs) {
            // Paths start at the template's root; in a scene, at the root whose name comes first.
            GameObject* target = nullptr;
            if (!tpl.IsScene()) {
                target = r.path.empty() ? roots[0] : roots[0]->Find(r.path);
            } else {
                for (GameObject* root : roots) {
                    const std::string& n = root->Name();
                    // For "Board/Camera" and a root named "Board", the prefix "Board/" matches and
                    // substr(6) leaves "Camera" to find under it. The slash keeps a root "Boa"
                    // from matching. If the first "Board" has no such object, the search goes on
                    // to a later root of that name.
                    if (r.path == n) target = root;
                    else if (r.path.rfind(n + "/", 0) == 0) target = root->Find(r.path.substr(n.size() + 1));
                    if (target) break;
                }
            }
            if (!target) Fail(r.where, "no object at \"" + r.path + "\"");
            r.assign(target);
        }
    } catch (const TemplateError& e) {
        Log::Error(std::string("template failed: ") + e.what());
        // Destroyed while Awake is still suspended, so objects of a failed build are gone before
        // it resumes.
        for (GameObject* root : ctx.built) rt.DestroyObject(root);
        rt.ResumeAwake();
        if (scene) rt.SetActiveScene(previousActive);
        return {};
    }
    rt.ResumeAwake();
    if (scene) rt.SetActiveScene(previousActive);
    return roots;
}

}  // namespace engine

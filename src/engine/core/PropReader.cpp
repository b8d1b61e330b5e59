// Typed reading of template settings.
#include "engine/core/PropReader.h"

#include <cmath>

namespace engine {

using google::protobuf::Value;

// Turns the settings of one template object into typed C++ values, and throws TemplateError with
// the place in the template when a value does not fit. Lookups record their key in used_, and
// CheckAllUsed compares that set with the keys present, so it has to run after the reads. Nested
// objects get a reader of their own with a longer where_ and the same refs_ list. References to
// objects are only queued in that list, so the variables they fill must stay in place until the
// queue is worked off. A null props reads like an object without keys.
PropReader::PropReader(const google::protobuf::Struct* props, std::string where, std::vector<PendingRef>* refs)
    : props_(props), where_(std::move(where)), refs_(refs) {}

// Does not record the key in used_, so a key that is only tested here still counts as unknown in
// CheckAllUsed.
bool PropReader::Has(const std::string& key) const { return props_ && props_->fields().count(key) > 0; }

const Value* PropReader::Get(const std::string& key) {
    if (!props_) return nullptr;
    auto it = props_->fields().find(key);
    if (it == props_->fields().end()) return nullptr;
    // Recorded before the caller checks the type: a key of the wrong type fails for its type, not
    // as unknown.
    used_.insert(key);
    return &it->second;
}

// With where_ "a.json" and key "size" the text begins "a.json.size: "; an empty key leaves out the
// dot and blames the whole object.
void PropReader::Fail(const std::string& key, const std::string& message) const {
    throw TemplateError(where_ + (key.empty() ? "" : "." + key) + ": " + message);
}

bool PropReader::Float(const std::string& key, float& out) {
    const Value* v = Get(key);
    if (!v) return false;
    if (v->kind_case() != Value::kNumberValue) Fail(key, "expected a number");
    out = float(v->number_value());
    return true;
}

bool PropReader::Int(const std::string& key, int& out) {
    const Value* v = Get(key);
    if (!v) return false;
    // JSON numbers arrive as doubles, so 3.0 passes as 3 while 3.5 differs from its floor and
    // fails.
    if (v->kind_case() != Value::kNumberValue || std::floor(v->number_value()) != v->number_value())
        Fail(key, "expected an integer");
    out = int(v->number_value());
    return true;
}

bool PropReader::Bool(const std::string& key, bool& out) {
    const Value* v = Get(key);
    if (!v) return false;
    if (v->kind_case() != Value::kBoolValue) Fail(key, "expected true or false");
    out = v->bool_value();
    return true;
}

bool PropReader::String(const std::string& key, std::string& out) {
    const Value* v = Get(key);
    if (!v) return false;
    if (v->kind_case() != Value::kStringValue) Fail(key, "expected a string");
    out = v->string_value();
    return true;
}

bool PropReader::Floats(const std::string& key, std::vector<float>& out) {
    const Value* v = Get(key);
    if (!v) return false;
    if (v->kind_case() != Value::kListValue) Fail(key, "expected a list of numbers");
    // Cleared only once the value is known to be a list, so the defaults in out survive an absent
    // key. An empty list does replace them.
    out.clear();
    for (const auto& e : v->list_value().values()) {
        if (e.kind_case() != Value::kNumberValue) Fail(key, "expected a list of numbers");
        out.push_back(float(e.number_value()));
    }
    return true;
}

// Goes through Floats, so a value that is no list fails there with the message about numbers; only
// a fraction such as 1.5 gets the message about integers.
bool PropReader::Ints(const std::string& key, std::vector<int>& out) {
    std::vector<float> f;
    if (!Floats(key, f)) return false;
    out.clear();
    for (float x : f) {
        if (std::floor(x) != x) Fail(key, "expected a list of integers");
        out.push_back(int(x));
    }
    return true;
}

bool PropReader::Strings(const std::string& key, std::vector<std::string>& out) {
    const Value* v = Get(key);
    if (!v) return false;
    if (v->kind_case() != Value::kListValue) Fail(key, "expected a list of strings");
    out.clear();
    for (const auto& e : v->list_value().values()) {
        if (e.kind_case() != Value::kStringValue) Fail(key, "expected a list of strings");
        out.push_back(e.string_value());
    }
    return true;
}

namespace {
template <int N, class V>
void FromList(PropReader& r, const std::string& key, const std::vector<float>& f, V& out) {
    // The length must match exactly: neither missing nor extra numbers are tolerated, and out is
    // untouched when this throws.
    if (int(f.size()) != N) r.Fail(key, "expected " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) out[i] = f[i];
}

bool ParseHexColor(const std::string& s, glm::vec4& out) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Reads two digits as one byte, or gives -1 for a character that is no hex digit. "8f" goes 0,
    // 8, then 8 * 16 + 15 = 143.
    auto hex = [&](size_t i) -> int {
        int v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char c = s[k];
            v *= 16;
            if (c >= '0' && c <= '9') v += c - '0';
            else if (c >= 'a' && c <= 'f') v += c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v += c - 'A' + 10;
            else return -1;
        }
        return v;
    };
    // The length check above keeps these indices inside the string. "#ff8000" gives 255, 128, 0
    // and the default alpha 255, which is about (1, 0.5, 0, 1) after the division.
    int r = hex(1), g = hex(3), b = hex(5), a = s.size() == 9 ? hex(7) : 255;
    if (r < 0 || g < 0 || b < 0 || a < 0) return false;
    out = glm::vec4(r, g, b, a) / 255.0f;
    return true;
}
}  // namespace

bool PropReader::Vec2(const std::string& key, glm::vec2& out) {
    std::vector<float> f;
    if (!Floats(key, f)) return false;
    FromList<2>(*this, key, f, out);
    return true;
}

bool PropReader::Vec3(const std::string& key, glm::vec3& out) {
    std::vector<float> f;
    if (!Floats(key, f)) return false;
    FromList<3>(*this, key, f, out);
    return true;
}

bool PropReader::Vec4(const std::string& key, glm::vec4& out) {
    std::vector<float> f;
    if (!Floats(key, f)) return false;
    FromList<4>(*this, key, f, out);
    return true;
}

// Looks the key up itself because the kind of value picks the form. The string branch must
// therefore record the key by hand, while the list branch gets that from Floats.
bool PropReader::Color(const std::string& key, glm::vec4& out) {
    if (!props_) return false;
    auto it = props_->fields().find(key);
    if (it == props_->fields().end()) return false;
    if (it->second.kind_case() == Value::kStringValue) {
        used_.insert(key);
        if (!ParseHexColor(it->second.string_value(), out)) Fail(key, "expected a colour like \"#rrggbb\"");
        return true;
    }
    std::vector<float> f;
    // The result can be ignored: the key is known to exist, and a value that is no list throws
    // inside.
    Floats(key, f);
    if (f.size() == 3) out = glm::vec4(f[0], f[1], f[2], 1.0f);
    else if (f.size() == 4) out = glm::vec4(f[0], f[1], f[2], f[3]);
    else Fail(key, "expected 3 or 4 numbers");
    return true;
}

// Unlike Color, elements may only be hex strings; a nested list of numbers is refused.
bool PropReader::Colors(const std::string& key, std::vector<glm::vec4>& out) {
    const Value* v = Get(key);
    if (!v) return false;
    if (v->kind_case() != Value::kListValue) Fail(key, "expected a list of colours");
    out.clear();
    for (const auto& e : v->list_value().values()) {
        glm::vec4 c;
        if (e.kind_case() != Value::kStringValue || !ParseHexColor(e.string_value(), c))
            Fail(key, "expected colours like \"#rrggbb\"");
        out.push_back(c);
    }
    return true;
}

bool PropReader::Object(const std::string& key, const std::function<void(PropReader&)>& read) {
    const Value* v = Get(key);
    if (!v) return false;
    if (v->kind_case() != Value::kStructValue) Fail(key, "expected an object");
    PropReader inner(&v->struct_value(), where_ + "." + key, refs_);
    read(inner);
    // Checked here because the inner reader has its own used_ set; the outer CheckAllUsed sees
    // only the key of the whole object.
    inner.CheckAllUsed();
    return true;
}

bool PropReader::ObjectList(const std::string& key, const std::function<void(PropReader&)>& read) {
    const Value* v = Get(key);
    if (!v) return false;
    if (v->kind_case() != Value::kListValue) Fail(key, "expected a list of objects");
    int i = 0;
    for (const auto& e : v->list_value().values()) {
        // The index goes into the path, so an error in the second element of "items" names
        // "items[1]". An empty list never calls read and still returns true.
        const std::string at = where_ + "." + key + "[" + std::to_string(i++) + "]";
        if (e.kind_case() != Value::kStructValue) throw TemplateError(at + ": expected an object");
        PropReader inner(&e.struct_value(), at, refs_);
        read(inner);
        inner.CheckAllUsed();
    }
    return true;
}

// Only queues the assignment; the path is not looked up here. A reader made with a null refs_
// refuses references altogether.
void PropReader::AddRef(const std::string& key, const std::string& path, std::function<void(GameObject*)> assign) {
    if (!refs_) Fail(key, "object references are not allowed here");
    refs_->push_back(PendingRef{path, where_ + "." + key, std::move(assign)});
}

bool PropReader::ObjectRef(const std::string& key, Ref<GameObject>& out) {
    std::string path;
    if (!String(key, path)) return false;
    // Captures out by reference, so the variable must neither move nor die before the pending
    // reference is assigned.
    AddRef(key, path, [&out](GameObject* go) { out = Ref<GameObject>(go); });
    return true;
}

bool PropReader::ObjectRefs(const std::string& key, std::vector<Ref<GameObject>>& out) {
    std::vector<std::string> paths;
    if (!Strings(key, paths)) return false;
    // Sized before the references are queued, because each one later writes to its own index. The
    // vector must not shrink until then.
    out.assign(paths.size(), Ref<GameObject>());
    for (size_t i = 0; i < paths.size(); ++i)
        AddRef(key, paths[i], [&out, i](GameObject* go) { out[i] = Ref<GameObject>(go); });
    return true;
}

void PropReader::ExpectEmpty() const {
    if (props_ && !props_->fields().empty()) Fail(props_->fields().begin()->first, "unknown key");
}

void PropReader::CheckAllUsed() const {
    if (!props_) return;
    for (const auto& [k, v] : props_->fields())
        if (!used_.count(k)) Fail(k, "unknown key");
}

}  // namespace engine

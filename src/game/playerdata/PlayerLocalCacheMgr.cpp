// The settings cache: load with recovery, typed entries indexed in place, the 0.1 s write rule.
#include "game/playerdata/PlayerLocalCacheMgr.h"

#include <google/protobuf/util/json_util.h>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/store/KeyValueStore.h"
#include "game/playerdata/SavedProgress.h"
#include "game/playerdata/StoredRecord.h"

// Keeps keyed settings in one protobuf message and reaches them through nine maps, one per kind of
// value, that point straight at the message's own entries. Awake loads the stored text, or falls
// back to the second copy of the player's record, and builds the maps. From then on a Get looks in
// its map, a Set changes the entry in place and raises bDirty, and Update saves once the interval
// has passed.
PlayerLocalCacheMgr* PlayerLocalCacheMgr::instance = nullptr;

namespace {

using Key = Msg::PlayerLocalCheType;

// The pointers kept here stay good while the list grows: a RepeatedPtrField allocates each element
// separately and moves only its table of pointers.
template <class Entry>
bool Index(google::protobuf::RepeatedPtrField<Entry>& list, std::unordered_map<Key, Entry*>& dic, const char* name,
           std::string& why) {
    for (Entry& e : list) {
        // emplace leaves an existing key alone and reports false, so the second entry for a key
        // stops the indexing instead of being silently ignored.
        if (!dic.emplace(e.k(), &e).second) {
            why = std::string("list ") + name + " repeats the key " + Msg::PlayerLocalCheType_Name(e.k());
            return false;
        }
    }
    return true;
}

template <class Entry>
const Entry* Lookup(const std::unordered_map<Key, Entry*>& dic, Key k) {
    auto it = dic.find(k);
    return it == dic.end() ? nullptr : it->second;
}

// The entry for a key, appended to its list the first time the key is written.
template <class Entry>
Entry* EntryFor(google::protobuf::RepeatedPtrField<Entry>* list, std::unordered_map<Key, Entry*>& dic, Key k) {
    auto it = dic.find(k);
    if (it != dic.end()) return it->second;
    // List and map must gain the entry together: the list is what gets saved, the map is what
    // later calls search. Missing from the map, the key would be appended again, and the next load
    // would reject the list.
    Entry* e = list->Add();
    e->set_k(k);
    dic.emplace(k, e);
    return e;
}

double Now() { return engine::Runtime::Current().time().GameTime(); }

}  // namespace

void PlayerLocalCacheMgr::Awake() {
    instance = this;
    LoadCache();
}

void PlayerLocalCacheMgr::OnDestroy() {
    // Another manager that has taken over the pointer since keeps it.
    if (instance == this) instance = nullptr;
}

void PlayerLocalCacheMgr::LoadCache() {
    engine::KeyValueStore& store = engine::Runtime::Current().Store();
    // The maps must not hold pointers into the message while Load fills it anew.
    ClearIndex();
    StoredRecord::LoadResult loaded = StoredRecord::Load(store, kStoreKey, playerLocalCache);
    // Settings the store lost or damaged come back from the second copy of the player's record.
    if (loaded == StoredRecord::LoadResult::Absent || loaded == StoredRecord::LoadResult::Unreadable) {
        if (RestoreFromSecondCopy(store)) return;
        // With no usable settings in either place the cache stays empty, each Get answers with its
        // default, and nothing is written until a Set.
        if (loaded == StoredRecord::LoadResult::Absent) return;
    }
    // Unread is not damaged: the stored settings stay for the next launch.
    if (loaded == StoredRecord::LoadResult::NotRead) {
        bNotRead = true;
        return;
    }
    if (loaded == StoredRecord::LoadResult::Read) {
        std::string why;
        if (IndexLists(why)) return;
        // Indexing found a repeated key: the text is as unusable as one that does not parse.
        StoredRecord::Quarantine(store, kStoreKey, store.GetString(kStoreKey), why);
        playerLocalCache.Clear();
        ClearIndex();
    }
    // The damaged text is kept aside; left under its key it would be reported on every launch.
    SavePlayerDataToDrive();
}

bool PlayerLocalCacheMgr::RestoreFromSecondCopy(engine::KeyValueStore& store) {
    std::string why;
    const std::optional<SavedProgress::Copy> copy = SavedProgress::ReadCopy(store, why);
    if (!copy || copy->playerLocalCache.empty()) return false;
    // Decode must succeed before the lists can be indexed. IndexLists may stop halfway, so on
    // failure the maps are emptied along with the message they point into.
    if (!StoredRecord::Decode(copy->playerLocalCache, playerLocalCache, why) || !IndexLists(why)) {
        playerLocalCache.Clear();
        ClearIndex();
        return false;
    }
    engine::Log::Warning("the settings are taken back from the second copy (generation " +
                         std::to_string(copy->generation) + ")");
    SavePlayerDataToDrive();
    return true;
}

bool PlayerLocalCacheMgr::IndexLists(std::string& why) {
    Msg::PlayerLocalCache& c = playerLocalCache;
    // The chain stops at the first list with a repeated key, and `why` names that list. Keys are
    // compared within one list only: the same key may hold both a bool and an int.
    return Index(*c.mutable_lstbool(), dicBool, "lstBool", why) && Index(*c.mutable_lstint(), dicInt, "lstInt", why) &&
           Index(*c.mutable_lstlong(), dicLong, "lstLong", why) &&
           Index(*c.mutable_lstfloat(), dicFloat, "lstFloat", why) &&
           Index(*c.mutable_lststring(), dicString, "lstString", why) &&
           Index(*c.mutable_lstvec2(), dicVec2, "lstVec2", why) &&
           Index(*c.mutable_lstvec2int(), dicVec2Int, "lstVec2Int", why) &&
           Index(*c.mutable_lstvec3(), dicVec3, "lstVec3", why) &&
           Index(*c.mutable_lstvec3int(), dicVec3Int, "lstVec3Int", why);
}

void PlayerLocalCacheMgr::ClearIndex() {
    dicBool.clear();
    dicInt.clear();
    dicLong.clear();
    dicFloat.clear();
    dicString.clear();
    dicVec2.clear();
    dicVec2Int.clear();
    dicVec3.clear();
    dicVec3Int.clear();
}

void PlayerLocalCacheMgr::Update() {
    // With the last save at 10.0, a Set at 10.02 waits: Update asks for a wake at about 10.1 and
    // saves on the first pass after that. A Set at 12.0 is saved on the next Update.
    if (bDirty && Now() > lastSaveToDriveTime + saveToDriveInterval) SavePlayerDataToDrive();
    else if (bDirty) engine::Runtime::Current().WakeAtGameTime(lastSaveToDriveTime + saveToDriveInterval);
}

void PlayerLocalCacheMgr::SavePlayerDataToDrive() {
    lastSaveToDriveTime = Now();
    // Clock and mark are reset even when bNotRead forbids the write, or Update would find the
    // cache dirty on every pass. Settings changed in such a session last only in memory.
    bDirty = false;
    if (bNotRead) return;
    StoredRecord::Save(engine::Runtime::Current().Store(), kStoreKey, playerLocalCache);
}

void PlayerLocalCacheMgr::LogAllCache() const {
    std::string json;
    google::protobuf::util::MessageToJsonString(playerLocalCache, &json);
    engine::Log::Info(json);
}

bool PlayerLocalCacheMgr::GetBool(Key k, bool defaultV) const {
    // A stored false wins over a default of true; only a missing entry gives the default.
    const auto* e = Lookup(dicBool, k);
    return e ? e->v() : defaultV;
}
bool PlayerLocalCacheMgr::IsReduceMotion() const {
    // The platform is asked on each call, as its answer is the default argument, but it counts
    // only until a choice is stored.
    return GetBool(Msg::ReduceMotion, engine::Platform::PrefersReducedMotion());
}
void PlayerLocalCacheMgr::SetBool(Key k, bool v) {
    EntryFor(playerLocalCache.mutable_lstbool(), dicBool, k)->set_v(v);
    bDirty = true;
}

int32_t PlayerLocalCacheMgr::GetInt(Key k, int32_t defaultV) const {
    const auto* e = Lookup(dicInt, k);
    return e ? e->v() : defaultV;
}
void PlayerLocalCacheMgr::SetInt(Key k, int32_t v) {
    EntryFor(playerLocalCache.mutable_lstint(), dicInt, k)->set_v(v);
    bDirty = true;
}

int64_t PlayerLocalCacheMgr::GetLong(Key k, int64_t defaultV) const {
    // Looks only among the longs: a key written with SetInt alone still gives the default here.
    const auto* e = Lookup(dicLong, k);
    return e ? e->v() : defaultV;
}
void PlayerLocalCacheMgr::SetLong(Key k, int64_t v) {
    EntryFor(playerLocalCache.mutable_lstlong(), dicLong, k)->set_v(v);
    bDirty = true;
}

float PlayerLocalCacheMgr::GetFloat(Key k, float defaultV) const {
    const auto* e = Lookup(dicFloat, k);
    return e ? e->v() : defaultV;
}
void PlayerLocalCacheMgr::SetFloat(Key k, float v) {
    EntryFor(playerLocalCache.mutable_lstfloat(), dicFloat, k)->set_v(v);
    bDirty = true;
}

std::string PlayerLocalCacheMgr::GetString(Key k, const std::string& defaultV) const {
    const auto* e = Lookup(dicString, k);
    return e ? e->v() : defaultV;
}
void PlayerLocalCacheMgr::SetString(Key k, const std::string& v) {
    EntryFor(playerLocalCache.mutable_lststring(), dicString, k)->set_v(v);
    bDirty = true;
}

glm::vec2 PlayerLocalCacheMgr::GetVec2(Key k, glm::vec2 defaultV) const {
    const auto* e = Lookup(dicVec2, k);
    return e ? glm::vec2(e->v().x(), e->v().y()) : defaultV;
}
void PlayerLocalCacheMgr::SetVec2(Key k, glm::vec2 v) {
    // mutable_v creates the nested vector on a new entry and returns the existing one otherwise,
    // so the components are overwritten in place.
    Msg::PbVec2* p = EntryFor(playerLocalCache.mutable_lstvec2(), dicVec2, k)->mutable_v();
    p->set_x(v.x);
    p->set_y(v.y);
    bDirty = true;
}

glm::ivec2 PlayerLocalCacheMgr::GetVec2Int(Key k, glm::ivec2 defaultV) const {
    const auto* e = Lookup(dicVec2Int, k);
    return e ? glm::ivec2(e->v().x(), e->v().y()) : defaultV;
}
void PlayerLocalCacheMgr::SetVec2Int(Key k, glm::ivec2 v) {
    Msg::PbVec2Int* p = EntryFor(playerLocalCache.mutable_lstvec2int(), dicVec2Int, k)->mutable_v();
    p->set_x(v.x);
    p->set_y(v.y);
    bDirty = true;
}

glm::vec3 PlayerLocalCacheMgr::GetVec3(Key k, glm::vec3 defaultV) const {
    const auto* e = Lookup(dicVec3, k);
    return e ? glm::vec3(e->v().x(), e->v().y(), e->v().z()) : defaultV;
}
void PlayerLocalCacheMgr::SetVec3(Key k, glm::vec3 v) {
    Msg::PbVec3* p = EntryFor(playerLocalCache.mutable_lstvec3(), dicVec3, k)->mutable_v();
    p->set_x(v.x);
    p->set_y(v.y);
    p->set_z(v.z);
    bDirty = true;
}

glm::ivec3 PlayerLocalCacheMgr::GetVec3Int(Key k, glm::ivec3 defaultV) const {
    const auto* e = Lookup(dicVec3Int, k);
    return e ? glm::ivec3(e->v().x(), e->v().y(), e->v().z()) : defaultV;
}
void PlayerLocalCacheMgr::SetVec3Int(Key k, glm::ivec3 v) {
    Msg::PbVec3Int* p = EntryFor(playerLocalCache.mutable_lstvec3int(), dicVec3Int, k)->mutable_v();
    p->set_x(v.x);
    p->set_y(v.y);
    p->set_z(v.z);
    bDirty = true;
}

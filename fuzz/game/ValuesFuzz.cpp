// Mutates the fields of a record that parses (any value in any field) and loads it as start-up
// does, on the shipped tables: the mended record must be playable and a few frames of saving and
// progress must not misbehave on it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/assets/AssetSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/store/MemoryStore.h"
#include "game/config/DTSkin.h"
#include "game/config/DTTheme.h"
#include "game/config/DataTableMgr.h"
#include "game/playerdata/Base64.h"
#include "game/playerdata/NormalDataCheck.h"
#include "game/playerdata/NormalDataHandler.h"
#include "game/playerdata/PlayerData.pb.h"
#include "game/playerdata/PlayerLocalDataMgr.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

bool TablesLoaded() {
    std::string bytes;
    if (!engine::ReadFile(SPINDLE_SOURCE_DIR "/assets/Assets/GamePlay/DataTable/all.bytes", bytes)) return false;
    return DataTableMgr::BuildFromBytes(bytes, "all.bytes");
}

// Sets `field` of `m` to `value` as its type takes it (repeated fields get one more element).
void Put(google::protobuf::Message& m, const google::protobuf::FieldDescriptor* field, int32_t value) {
    const auto* refl = m.GetReflection();
    if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_BOOL) refl->SetBool(&m, field, value & 1);
    else if (field->is_repeated()) refl->AddInt32(&m, field, value);
    else refl->SetInt32(&m, field, value);
}

// Each 5 bytes of input: a field of NormalData (by its place: the numbers have gaps; for a field
// that is a message, the byte's higher part picks one of its fields) and a value for it.
Msg::PlayerData Mutated(const uint8_t* data, size_t size) {
    Msg::PlayerData record;
    Msg::NormalData& n = *record.mutable_normaldata();
    n.set_currlevelid(12);
    n.add_unlockedbackgroundid(11);
    n.set_currselectbackgroundid(11);
    n.add_unlockednutid(6);
    n.set_currselectnutid(6);
    const auto* desc = n.GetDescriptor();
    for (size_t i = 0; i + 5 <= size; i += 5) {
        const auto* field = desc->field(data[i] % desc->field_count());
        int32_t value = 0;
        std::memcpy(&value, data + i + 1, 4);
        if (field->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) {
            google::protobuf::Message& inner = *n.GetReflection()->MutableMessage(&n, field);
            const auto* innerDesc = inner.GetDescriptor();
            Put(inner, innerDesc->field((data[i] / desc->field_count()) % innerDesc->field_count()), value);
        } else {
            Put(n, field, value);
        }
    }
    return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (engine::Log::SetStderr(false), true);
    static bool tables = TablesLoaded();
    (void)quiet;
    if (!tables) __builtin_trap();

    const Msg::PlayerData stored = Mutated(data, size);
    engine::Runtime rt;
    auto memory = std::make_unique<engine::MemoryStore>();
    engine::MemoryStore* store = memory.get();
    rt.SetStore(std::move(memory));
    store->Set("playerData", Base64::Encode(stored.SerializeAsString()));
    store->Commit();

    auto* mgr = engine::GameObject::Create("PlayerLocalDataMgr")->AddComponent<PlayerLocalDataMgr>();
    mgr->Init();
    NormalDataHandler& h = *NormalDataHandler::Instance();
    const Msg::NormalData& n = *h.normalData;
    Check(n.currlevelid() >= 1 && n.currlevelid() <= NormalDataCheck::kMaxLevelId);
    Check(n.currspeciallevelid() >= 1 && n.currspeciallevelid() <= NormalDataCheck::kMaxLevelId);
    Check(n.goldcount() >= 0 && n.propundocount() >= 0 && n.propaddrowcount() >= 0);
    Check(n.lastadwatchday() >= 0 && n.lastadwatchday() <= 31);
    Check(DTTheme::Instance()->dicThemes.ContainsKey(n.currselectbackgroundid()));
    Check(DTSkin::Instance()->dicSkins.ContainsKey(n.currselectnutid()));
    for (int id : n.unlockedbackgroundid()) Check(DTTheme::Instance()->dicThemes.ContainsKey(id));
    for (int id : n.unlockednutid()) Check(DTSkin::Instance()->dicSkins.ContainsKey(id));
    // A mended record has nothing left to mend.
    Msg::NormalData copy = n;
    Check(NormalDataCheck::Apply(copy, DTTheme::Instance(), DTSkin::Instance()) == 0);

    // What play does with the values: the next level, a theme draw, the day's ad count, a write.
    h.SetCurrNormalLevelId(h.CurrNormalLevelId() + 1);
    h.SetCurrSpecialLevelId(h.CurrSpecialLevelId() + 1);
    h.CurrThemeFragId();
    h.StoreAdWatchCount();
    // A reward the game ended before paying, paid as the next start pays it: every count stays in range.
    h.PayUnpaidAdReward();
    for (int32_t count : {n.goldcount(), n.propundocount(), n.propaddrowcount(), n.prophintcount(), n.storeadwatchcount()})
        Check(count >= 0 && count <= NormalDataCheck::kMaxCount + 1);
    Check(!n.has_unpaidadreward());
    rt.StepFrames(3);
    Msg::PlayerData saved;
    std::string bytes;
    Check(Base64::Decode(store->Committed().at("playerData"), bytes) && saved.ParseFromString(bytes));
    Check(saved.normaldata().SerializeAsString() == n.SerializeAsString());
    engine::GameObject::Destroy(mgr->gameObject());
    rt.StepFrames(1);
    return 0;
}

// Field-by-field repair of a loaded progress record.
#include "game/playerdata/NormalDataCheck.h"

#include <algorithm>
#include <string>

#include "engine/platform/Log.h"
#include "game/config/DTSkin.h"
#include "game/config/DTTheme.h"

namespace {

// One table of ranges serves two uses: FirstOutOfRange only reports the first bad value, while
// Apply repairs the record in place through this class. Each repair passes through Change, which
// performs it, counts it and logs the old and new values. Number fields are clamped, and ids are
// checked against the theme and skin tables when these are given.
class Mender {
public:
    // The record is held by reference and edited directly, so it must outlive this object.
    explicit Mender(Msg::NormalData& d) : data(d) {}

    // Keeps `value` within [lo, hi], reporting a change.
    template <class Get, class Set>
    void Clamp(const char* field, Get get, Set set, int32_t lo, int32_t hi) {
        // The getter and setter are member pointers, so one body serves each number field of the
        // record.
        const int32_t was = (data.*get)();
        const int32_t now = std::clamp(was, lo, hi);
        if (now != was) Change(field, std::to_string(was), std::to_string(now), [&] { (data.*set)(now); });
    }

    // A selected id the table lacks becomes the default, which is then also unlocked.
    template <class Known, class Get, class Set>
    void Selected(const char* field, Get get, Set set, int32_t fallback, Known known,
                  google::protobuf::RepeatedField<int32_t>* unlocked) {
        // A known id is left alone even if it is missing from the unlocked list; only the fallback
        // is added there, and only if not yet present, so it is not listed twice.
        const int32_t was = (data.*get)();
        if (known(was)) return;
        Change(field, std::to_string(was), std::to_string(fallback), [&] { (data.*set)(fallback); });
        if (std::find(unlocked->begin(), unlocked->end(), fallback) == unlocked->end()) unlocked->Add(fallback);
    }

    // Unknown ids are dropped; a list left empty holds the default, as on a first run.
    template <class Known>
    void Unlocked(const char* field, google::protobuf::RepeatedField<int32_t>* list, Known known, int32_t fallback) {
        // The text for the log must be taken first, because remove_if already moves elements
        // about.
        std::string before = Join(*list);
        auto end = std::remove_if(list->begin(), list->end(), [&](int32_t id) { return !known(id); });
        // Nothing unknown was found; a list that was empty from the start also leaves here
        // unchanged.
        if (end == list->end()) return;
        // remove_if only shifts the kept ids to the front, in their order; the leftover tail is
        // cut off here.
        list->Truncate(int(end - list->begin()));
        if (list->empty()) list->Add(fallback);
        // The list is already edited, so the empty action leaves Change only the counting and the
        // logging.
        Change(field, before, Join(*list), [] {});
    }

    int changes = 0;

private:
    template <class Apply>
    void Change(const char* field, const std::string& was, const std::string& now, Apply apply) {
        apply();
        ++changes;
        engine::Log::Warning(std::string("saved record: ") + field + " was " + was + ", now " + now);
    }
    static std::string Join(const google::protobuf::RepeatedField<int32_t>& list) {
        std::string out = "[";
        for (int i = 0; i < list.size(); ++i) out += (i ? ", " : "") + std::to_string(list.Get(i));
        return out + "]";
    }
    Msg::NormalData& data;
};

}  // namespace

namespace {

using N = Msg::NormalData;

// One number field: its name for messages, its accessors and its bounds, both inclusive.
struct Range {
    const char* field;
    int32_t (N::*get)() const;
    void (N::*set)(int32_t);
    int32_t lo, hi;
};

// The values a record can hold; outside them it is mended when read and refused in a code.
constexpr Range kRanges[] = {
    {"currLevelId", &N::currlevelid, &N::set_currlevelid, 1, NormalDataCheck::kMaxLevelId},
    {"currSpecialLevelId", &N::currspeciallevelid, &N::set_currspeciallevelid, 1, NormalDataCheck::kMaxLevelId},
    {"nextSpecialLevelOpenId", &N::nextspeciallevelopenid, &N::set_nextspeciallevelopenid, 0,
     NormalDataCheck::kMaxLevelId},
    {"goldCount", &N::goldcount, &N::set_goldcount, 0, NormalDataCheck::kMaxCount},
    {"propUndoCount", &N::propundocount, &N::set_propundocount, 0, NormalDataCheck::kMaxCount},
    {"propAddRowCount", &N::propaddrowcount, &N::set_propaddrowcount, 0, NormalDataCheck::kMaxCount},
    {"propHintCount", &N::prophintcount, &N::set_prophintcount, 0, NormalDataCheck::kMaxCount},
    {"currChestFragCount", &N::currchestfragcount, &N::set_currchestfragcount, 0, NormalDataCheck::kMaxCount},
    {"currThemeFragCount", &N::currthemefragcount, &N::set_currthemefragcount, 0, NormalDataCheck::kMaxCount},
    {"storeAdWatchCount", &N::storeadwatchcount, &N::set_storeadwatchcount, 0, INT32_MAX},
};

}  // namespace

// Reads without changing anything and needs no tables, so ids are tested only for being negative,
// not for being known. The result is the field's name and value, or an empty string when all the
// checks pass.
std::string NormalDataCheck::FirstOutOfRange(const Msg::NormalData& data) {
    for (const Range& r : kRanges)
        if ((data.*r.get)() < r.lo || (data.*r.get)() > r.hi)
            return std::string(r.field) + " " + std::to_string((data.*r.get)());
    if (data.lastadwatchday() < 0 || data.lastadwatchday() > 31) return "lastAdWatchDay " + std::to_string(data.lastadwatchday());
    for (const auto* list : {&data.unlockedbackgroundid(), &data.unlockednutid()})
        for (int32_t id : *list)
            if (id < 0) return "an unlocked id " + std::to_string(id);
    return "";
}

// Returns the number of changes made, 0 for a record that needed none. A null table skips the
// checks of its ids, leaving them as they were loaded.
int NormalDataCheck::Apply(Msg::NormalData& data, const DTTheme* themes, const DTSkin* skins) {
    Mender m(data);
    for (const Range& r : kRanges) m.Clamp(r.field, r.get, r.set, r.lo, r.hi);
    // Equal bounds turn the clamp into a reset: 40 becomes 0, not 31.
    if (data.lastadwatchday() < 0 || data.lastadwatchday() > 31)
        m.Clamp("lastAdWatchDay", &N::lastadwatchday, &N::set_lastadwatchday, 0, 0);
    if (themes) {
        auto known = [themes](int32_t id) { return themes->dicThemes.ContainsKey(id); };
        // The list is cleaned before the selection is checked, so a default put into an emptied
        // list is found there and not added again.
        m.Unlocked("unlockedBackGroundId", data.mutable_unlockedbackgroundid(), known, kDefaultBackGroundId);
        m.Selected("currSelectBackGroundId", &N::currselectbackgroundid, &N::set_currselectbackgroundid,
                   kDefaultBackGroundId, known, data.mutable_unlockedbackgroundid());
        // 0 means none is being collected yet; the next draw picks a real one.
        if (data.currthemefragid() != 0 && !known(data.currthemefragid()))
            m.Clamp("currThemeFragId", &N::currthemefragid, &N::set_currthemefragid, 0, 0);
    }
    if (skins) {
        // The skins follow the same order as the themes: first the list, then the selection.
        auto known = [skins](int32_t id) { return skins->dicSkins.ContainsKey(id); };
        m.Unlocked("unlockedNutId", data.mutable_unlockednutid(), known, kDefaultNutId);
        m.Selected("currSelectNutId", &N::currselectnutid, &N::set_currselectnutid, kDefaultNutId, known,
                   data.mutable_unlockednutid());
    }
    return m.changes;
}

// The sum is made in 64 bits so that it cannot wrap at the int32_t limits before it is clamped: 5
// with a delta of -8 gives 0, and a sum above max gives max. max must not be negative, as clamp
// needs ordered bounds.
int32_t NormalDataCheck::SaturatedAdd(int32_t value, int64_t delta, int32_t max) {
    return int32_t(std::clamp<int64_t>(int64_t(value) + delta, 0, max));
}

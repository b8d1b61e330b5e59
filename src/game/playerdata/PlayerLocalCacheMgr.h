// Device-local settings and flags (sound, vibration, one-time tips), typed and keyed, saved within 0.1 s of a change.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "game/playerdata/PlayerLocalCache.pb.h"

namespace engine {
class KeyValueStore;
}

class PlayerLocalCacheMgr : public engine::Component {
public:
    static constexpr const char* kStoreKey = "playerLocalCache";
    static constexpr float saveToDriveInterval = 0.1f;

    static PlayerLocalCacheMgr* instance;

    // Loads the cache at once: sounds and screens read settings from the first frame on.
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // Each Get returns the stored value of its kind, or the default while the key has none; it
    // never creates an entry. Each Set marks the cache, also when the value is unchanged.
    bool GetBool(Msg::PlayerLocalCheType cheType, bool defaultV) const;
    void SetBool(Msg::PlayerLocalCheType cheType, bool v);
    int32_t GetInt(Msg::PlayerLocalCheType cheType, int32_t defaultV) const;
    void SetInt(Msg::PlayerLocalCheType cheType, int32_t v);
    int64_t GetLong(Msg::PlayerLocalCheType cheType, int64_t defaultV) const;
    void SetLong(Msg::PlayerLocalCheType cheType, int64_t v);
    float GetFloat(Msg::PlayerLocalCheType cheType, float defaultV) const;
    void SetFloat(Msg::PlayerLocalCheType cheType, float v);
    std::string GetString(Msg::PlayerLocalCheType cheType, const std::string& defaultV) const;
    void SetString(Msg::PlayerLocalCheType cheType, const std::string& v);
    glm::vec2 GetVec2(Msg::PlayerLocalCheType cheType, glm::vec2 defaultV) const;
    void SetVec2(Msg::PlayerLocalCheType cheType, glm::vec2 v);
    glm::ivec2 GetVec2Int(Msg::PlayerLocalCheType cheType, glm::ivec2 defaultV) const;
    void SetVec2Int(Msg::PlayerLocalCheType cheType, glm::ivec2 v);
    glm::vec3 GetVec3(Msg::PlayerLocalCheType cheType, glm::vec3 defaultV) const;
    void SetVec3(Msg::PlayerLocalCheType cheType, glm::vec3 v);
    glm::ivec3 GetVec3Int(Msg::PlayerLocalCheType cheType, glm::ivec3 defaultV) const;
    void SetVec3Int(Msg::PlayerLocalCheType cheType, glm::ivec3 v);

    // Named flags, each true until first written.
    bool IsEnableSound() const { return GetBool(Msg::EnableSound, true); }
    void SetIsEnableSound(bool v) { SetBool(Msg::EnableSound, v); }
    bool IsEnableShake() const { return GetBool(Msg::EnableShake, true); }
    void SetIsEnableShake(bool v) { SetBool(Msg::EnableShake, v); }
    bool IsEnableMusic() const { return GetBool(Msg::EnableMusic, true); }
    void SetIsEnableMusic(bool v) { SetBool(Msg::EnableMusic, v); }
    bool IsShowJoyStick() const { return GetBool(Msg::ShowJoyStick, true); }
    void SetIsShowJoyStick(bool v) { SetBool(Msg::ShowJoyStick, v); }
    // A symbol per colour on every nut, for players who cannot tell some colours apart; off until chosen.
    bool IsShowColourMarks() const { return GetBool(Msg::ShowColourMarks, false); }
    void SetIsShowColourMarks(bool v) { SetBool(Msg::ShowColourMarks, v); }
    // Moves and effects at their quickest, nothing that bounces or shakes. Until the player chooses,
    // it follows the system's wish (the browser's prefers-reduced-motion).
    bool IsReduceMotion() const;
    void SetIsReduceMotion(bool v) { SetBool(Msg::ReduceMotion, v); }
    // Shares the ShowJoyStick key: the two are one stored flag.
    bool IsPlayAddStickTip() const { return GetBool(Msg::ShowJoyStick, true); }
    void SetIsPlayAddStickTip(bool v) { SetBool(Msg::ShowJoyStick, v); }

    // Writes now and commits.
    void SavePlayerDataToDrive();
    // The whole cache as JSON, one information line.
    void LogAllCache() const;

    Msg::PlayerLocalCache playerLocalCache;
    double lastSaveToDriveTime = 0.0;
    bool bDirty = false;
    bool bNotRead = false;  // the stored cache could not be read: it is never overwritten

    // The very entries of the record's lists, by key.
    std::unordered_map<Msg::PlayerLocalCheType, Msg::Key2Bool*> dicBool;
    std::unordered_map<Msg::PlayerLocalCheType, Msg::Key2Int*> dicInt;
    std::unordered_map<Msg::PlayerLocalCheType, Msg::Key2Long*> dicLong;
    std::unordered_map<Msg::PlayerLocalCheType, Msg::Key2Float*> dicFloat;
    std::unordered_map<Msg::PlayerLocalCheType, Msg::Key2String*> dicString;
    std::unordered_map<Msg::PlayerLocalCheType, Msg::Key2Vec2*> dicVec2;
    std::unordered_map<Msg::PlayerLocalCheType, Msg::Key2Vec2Int*> dicVec2Int;
    std::unordered_map<Msg::PlayerLocalCheType, Msg::Key2Vec3*> dicVec3;
    std::unordered_map<Msg::PlayerLocalCheType, Msg::Key2Vec3Int*> dicVec3Int;

private:
    void LoadCache();
    // False, with `why` set, when a list repeats a key.
    bool IndexLists(std::string& why);
    void ClearIndex();
    // True when the second copy held settings that read; they are then in place and written.
    bool RestoreFromSecondCopy(engine::KeyValueStore& store);
};

// A runtime on an inspectable store, helpers to plant and read Base64 records, and a way to run shell decoders.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <google/protobuf/message.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"
#include "engine/store/MemoryStore.h"
#include "game/playerdata/Base64.h"
#include "support/SourceDir.h"

// Gives each test an engine runtime over an in-memory store and a fixed date. A test plants a
// record, creates the component under test, steps frames through `rt`, and then looks at what was
// committed, which is what a restart would find. Records are planted before the component that
// loads them. The runtime owns the store and `store` only points at it, so a test that puts in
// another store clears that pointer and uses the shell helpers to read the file back instead.
class PlayerDataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        engine::Platform::SetToday({2026, 3, 4});
        rt = std::make_unique<engine::Runtime>();
        auto memory = std::make_unique<engine::MemoryStore>();
        // Taken before the move, which leaves `memory` empty.
        store = memory.get();
        rt->SetStore(std::move(memory));
    }
    void TearDown() override {
        // The runtime goes first: it owns the store, which may have a database file open in the
        // directory removed below.
        rt.reset();
        engine::Platform::UseSystemDate();
        if (!tempDir.empty()) std::filesystem::remove_all(tempDir);
    }

    // The caller does not own the component; Destroy() ends it, and the pointer is dead after
    // that.
    template <class T>
    T* Make(const char* name) {
        return engine::GameObject::Create(name)->AddComponent<T>();
    }
    // Destroys the component's object and runs the frame that tears it down.
    void Destroy(engine::Component* c) {
        engine::GameObject::Destroy(c->gameObject());
        rt->StepFrames(1);
    }

    void Plant(const std::string& key, const google::protobuf::Message& record) {
        store->Set(key, Base64::Encode(record.SerializeAsString()));
        store->Commit();
    }
    // What a restart would read back, decoded; false when the key was never committed.
    bool Committed(const std::string& key, google::protobuf::Message& record) {
        auto it = store->Committed().find(key);
        if (it == store->Committed().end()) return false;
        std::string bytes;
        // Text that does not decode or parse also gives false; HasCommitted() tells that apart
        // from a missing key.
        return Base64::Decode(it->second, bytes) && record.ParseFromString(bytes);
    }
    bool HasCommitted(const std::string& key) const { return store->Committed().count(key) != 0; }

    std::filesystem::path TempDir() {
        if (tempDir.empty()) {
            // The process id and test name keep test processes running side by side out of each
            // other's files.
            tempDir = std::filesystem::temp_directory_path() /
                      ("spindle-pd-" + std::to_string(::getpid()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::filesystem::remove_all(tempDir);
            std::filesystem::create_directories(tempDir);
        }
        return tempDir;
    }

    static std::filesystem::path SourceDir() { return testsupport::SourceDir(); }
    // Returns standard output only. A pipe that cannot be opened gives an empty string and the
    // exit status is dropped, so callers have to compare the text itself.
    static std::string RunCommand(const std::string& command) {
        std::string out;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (!pipe) return out;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
        ::pclose(pipe);
        return out;
    }
    // The value under `key` in a save.db, straight from the sqlite3 tool, decoded by protoc.
    static std::string DecodeFromSaveDb(const std::filesystem::path& db, const std::string& key,
                                        const std::string& type, const std::string& proto) {
        // The redirect covers protoc alone, so its error message lands in the result and shows up
        // in a failed comparison. Path and key go into the quotes as they are and must hold no
        // quote characters.
        return RunCommand("sqlite3 '" + db.string() + "' \"SELECT value FROM kv WHERE key='" + key +
                          "'\" | base64 -d | protoc --decode=" + type + " -I '" +
                          (SourceDir() / "src/game/playerdata").string() + "' " + proto + " 2>&1");
    }

    std::unique_ptr<engine::Runtime> rt;
    engine::MemoryStore* store = nullptr;
    std::filesystem::path tempDir;
};

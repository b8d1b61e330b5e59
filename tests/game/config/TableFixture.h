// A throwaway asset root with a table file written from a Table built in the test, and a runtime on it.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/platform/Log.h"
#include "game/config/PbDataTable.pb.h"
#include "support/SourceDir.h"

class TableFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetStderr(false);
        root = std::filesystem::temp_directory_path() /
               ("spindle-config-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Assets/GamePlay/DataTable");
        rt = std::make_unique<engine::Runtime>(engine::RuntimeConfig{.assetRoot = root.string()});
    }
    void TearDown() override {
        rt.reset();
        std::filesystem::remove_all(root);
    }

    void WriteFile(const std::string& address, const std::string& bytes) {
        std::filesystem::path p = root / address;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    void WriteTable(const ConfigPB::Table& table) {
        WriteFile("Assets/GamePlay/DataTable/all.bytes", table.SerializeAsString());
    }

    // The repository checkout, where the shipped assets and schemas are.
    static std::filesystem::path SourceDir() { return testsupport::SourceDir(); }

    std::filesystem::path root;
    std::unique_ptr<engine::Runtime> rt;
};

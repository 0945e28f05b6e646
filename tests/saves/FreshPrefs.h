#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/files/Files.h"
#include "engine/prefs/PreferenceStore.h"
#include "saves/Saves.h"

// Each test gets its own empty data folder, a fresh PreferenceStore::Instance() in it and
// persisted values that are built again on first use.
class FreshPrefs : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* env = std::getenv("THRONG_DATA_DIR");
        const std::string base = env && *env ? env : ::testing::TempDir() + "throng-tests";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        _dir = base + "/saves/" + name;
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
        engine::Files::SetPersistentDataPath(_dir);
        engine::PreferenceStore::ResetInstance();
        Modules::Saves::Saves::ResetForTests();
    }

    void TearDown() override
    {
        Modules::Saves::Saves::ResetForTests();
        engine::PreferenceStore::ResetInstance();
        engine::Files::SetPersistentDataPath("");
    }

    static engine::PreferenceStore& Store() { return engine::PreferenceStore::Instance(); }

    // What the next start of the game sees: the store as saved on disk and values rebuilt
    // on first use.
    static void Restart()
    {
        Modules::Saves::Saves::ResetForTests();
        engine::PreferenceStore::ResetInstance();
    }

    const std::string& Dir() const { return _dir; }

private:
    std::string _dir;
};

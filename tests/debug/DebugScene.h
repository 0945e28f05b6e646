/*
 * Gives the debug tests a fixture with its own world and puts the process-wide switches they share
 * into a known state. SetUp prepares the preference store before the scene; TearDown closes the
 * panel, restores the development flag and drops a quit request, so one test's changes do not
 * reach the next.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/debugconsole/DebugConsole.h"
#include "saves/FreshPrefs.h"

// A headless world at 60 frames per second with an empty preference store, a closed debug
// console without an entry code, and a development build unless a test says otherwise.
class DebugScene : public FreshPrefs {
protected:
    static constexpr float DT = 1.0f / 60.0f;

    void SetUp() override
    {
        FreshPrefs::SetUp();
        world.SetActiveScene(world.CreateScene("Test", 1));
        _wasDevelopment = engine::Application::IsDevelopmentBuild();
        engine::Application::SetDevelopmentBuild(true);
        engine::DebugConsole::Instance().SetEntryCode("");
        engine::DebugConsole::Instance().HidePanel();
    }

    void TearDown() override
    {
        engine::DebugConsole::Instance().HidePanel();
        engine::Application::SetDevelopmentBuild(_wasDevelopment);
        engine::Application::ClearQuitRequest();
        FreshPrefs::TearDown();
    }

    engine::GameObject* Spawn(const std::string& path)
    {
        auto prefab = engine::Assets::Load<engine::Prefab>(path);
        // EXPECT, not ASSERT: a fatal assertion cannot be used in a function that returns a value,
        // so callers get null and check it.
        EXPECT_TRUE(prefab) << path;
        return prefab ? engine::Instantiate(*prefab) : nullptr;
    }

    template <class T> T* Find(const std::string& path)
    {
        engine::GameObject* g = world.Find(path);
        EXPECT_NE(g, nullptr) << path;
        // A missing object is a test failure here; a missing component is left for the caller to
        // notice.
        return g ? g->GetComponent<T>() : nullptr;
    }

    void Step(int frames = 1)
    {
        for (int i = 0; i < frames; ++i) world.Tick(DT);
    }

    engine::World world{1};

private:
    bool _wasDevelopment = true;
};

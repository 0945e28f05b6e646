#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/Assets.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "saves/FreshPrefs.h"

// A World at the reference resolution over a fresh preference store, for tests of screens.
// The World goes before the store: components that drop their subscriptions to saved
// values must still find them.
class ScreenTest : public FreshPrefs {
protected:
    void SetUp() override
    {
        FreshPrefs::SetUp();
        world = std::make_unique<engine::World>();
        world->GetInput().SetScreenSize(1080, 1920);
    }
    void TearDown() override
    {
        world.reset();
        FreshPrefs::TearDown();
    }

    // An instance of a template given as JSON (a template reference with overrides).
    engine::GameObject* Spawn(const std::string& json, engine::Transform* parent = nullptr)
    {
        engine::LoadContext ctx("test");
        auto prefab = engine::Prefab::FromJson(nlohmann::json::parse(json), ctx);
        EXPECT_TRUE(prefab) << ctx.ErrorText();
        return prefab ? engine::Instantiate(*prefab, parent) : nullptr;
    }
    engine::GameObject* SpawnTemplate(const std::string& path)
    {
        auto prefab = engine::Assets::Load<engine::Prefab>(path);
        EXPECT_TRUE(prefab) << path;
        return prefab ? engine::Instantiate(*prefab) : nullptr;
    }
    static engine::GameObject* Find(engine::GameObject* root, const std::string& path)
    {
        engine::Transform* t = root->GetTransform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->GetGameObject() : nullptr;
    }
    static std::string TextOf(engine::GameObject* root, const std::string& path)
    {
        engine::GameObject* g = Find(root, path);
        return g ? g->GetComponent<engine::Text>()->GetText() : "";
    }

    std::unique_ptr<engine::World> world;
};

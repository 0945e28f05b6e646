/*
 * Checks the line StoreWarning puts in its Text: empty while PreferenceStore is persistent,
 * StoreWarning::TEXT once the store runs in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/files/Files.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/ui/Text.h"
#include "saves/FreshPrefs.h"
#include "ui/screens/StoreWarning.h"

namespace {

class StoreWarningLine : public FreshPrefs {
protected:
    engine::World world;

    std::string Shown()
    {
        engine::GameObject* g = engine::GameObject::Create("StoreWarning");
        auto* text = g->AddComponent<engine::Text>();
        text->SetText("?");
        auto* warning = g->AddComponent<StoreWarning>();
        // Disabled while the Text is handed over, so enabling runs with its target already set.
        // The "?" placeholder shows that an empty result was written, not left over.
        warning->SetEnabled(false);
        warning->Text(text);
        warning->SetEnabled(true);
        return text->GetText();
    }
};

}  // namespace

TEST_F(StoreWarningLine, SaysSoOnlyWhenTheStoreCannotBeWritten)
{
    world.SetActiveScene(world.CreateScene("Game", 1));
    ASSERT_TRUE(engine::PreferenceStore::Instance().IsPersistent());
    EXPECT_EQ(Shown(), "");

    // A data folder that is a plain file: the store cannot be made there and runs in memory.
    const std::string file = engine::Files::PersistentDataPath() + "/not-a-folder";
    // The temporary stream closes when this statement ends, so the file exists before the path
    // points at it.
    std::ofstream(file) << "x";
    engine::Files::SetPersistentDataPath(file);
    // Instance() was already used above; dropping it lets the next call build a store against the
    // new path.
    engine::PreferenceStore::ResetInstance();
    ASSERT_FALSE(engine::PreferenceStore::Instance().IsPersistent());
    EXPECT_EQ(Shown(), StoreWarning::TEXT);
}

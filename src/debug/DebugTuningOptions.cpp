/*
 * Adds two combat values and a delete action to the debug console. The properties store no value
 * themselves: their getters and setters go through Settings() to the current game manager's asset.
 */
#include "debug/DebugTuningOptions.h"

#include "crowd/PlayerSettings.h"
#include "engine/app/Application.h"
#include "engine/debugconsole/DebugOptions.h"
#include "engine/prefs/PreferenceStore.h"
#include "game/GameManager.h"

namespace {
// Read at every call: the game manager and its working asset change with each scene load.
Brisklane::PlayerSettings* Settings()
{
    // Null when there is no manager or it holds no settings, so callers must test the result and
    // not keep it.
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->PlayerSettings().get() : nullptr;
}
}  // namespace

void DebugTuningOptions::Register(engine::DebugOptions& options)
{
    engine::DebugProperty enemy;
    enemy.name = "EnemyCombat";
    enemy.category = CATEGORY;
    // Reads as 0 while there are no settings; the setter then drops the value.
    enemy.getter = [] { return Settings() ? Settings()->EnemyCombat() : 0.0f; };
    enemy.setter = [](float v) {
        if (Brisklane::PlayerSettings* s = Settings()) s->EnemyCombat(v);
    };
    enemy.min = 0.0f;
    enemy.step = 0.05f;
    options.AddProperty(std::move(enemy));

    engine::DebugProperty player;
    player.name = "PlayerCombat";
    player.category = CATEGORY;
    player.getter = [] { return Settings() ? Settings()->PlayerCombat() : 0.0f; };
    player.setter = [](float v) {
        if (Brisklane::PlayerSettings* s = Settings()) s->PlayerCombat(v);
    };
    player.min = 0.0f;
    player.step = 0.05f;
    options.AddProperty(std::move(player));

    options.AddAction({"DeletePrefs", CATEGORY, &DebugTuningOptions::DeletePrefs});
}

// Deletes, saves and only then quits, so that the emptied store is what gets written.
void DebugTuningOptions::DeletePrefs()
{
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    store.DeleteAll();
    // Saved now: the quit must not leave the old entries on disk.
    store.Save();
    engine::Application::Quit();
}

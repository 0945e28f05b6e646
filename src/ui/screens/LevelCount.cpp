#include "ui/screens/LevelCount.h"

#include <string>

#include "engine/assets/FieldList.h"
#include "game/GameManager.h"
#include "saves/Saves.h"

void LevelCount::Reflect(engine::FieldList<LevelCount>& f) { f.Field("_textLevel", &LevelCount::_textLevel); }

void LevelCount::OnEnable()
{
    auto& levelComplete = Modules::Saves::Saves::LevelComplete();
    _changed = levelComplete.OnChanged.Subscribe(this, &LevelCount::ShowLevel);
    ShowLevel(levelComplete.Value());
}

void LevelCount::OnDisable() { _changed.Reset(); }

void LevelCount::ShowLevel(int)
{
    // The level on the track is the one to name: under --level it is not the stored count's.
    const int number = GameManager::LevelPlayed();
    _shown = number;
    if (_textLevel) _textLevel->SetText("LEVEL " + std::to_string(number));
}

void LevelCount::Update()
{
    // The panel may open before the game manager has built the level of the run.
    if (GameManager::LevelPlayed() != _shown) ShowLevel(0);
}

THRONG_REGISTER_COMPONENT(LevelCount, "LevelCount")

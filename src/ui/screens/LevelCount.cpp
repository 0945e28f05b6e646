#include "ui/screens/LevelCount.h"

#include <string>

#include "saves/Saves.h"

void LevelCount::Reflect(engine::FieldList<LevelCount>& f) { f.Field("_textLevel", &LevelCount::_textLevel); }

void LevelCount::OnEnable()
{
    auto& levelComplete = Modules::Saves::Saves::LevelComplete();
    levelComplete.OnChanged.Add(this, &LevelCount::ShowLevel);
    ShowLevel(levelComplete.Value());
}

void LevelCount::OnDisable() { Modules::Saves::Saves::LevelComplete().OnChanged.Remove(this, &LevelCount::ShowLevel); }

void LevelCount::ShowLevel(int levelComplete)
{
    if (_textLevel) _textLevel->SetText("LEVEL " + std::to_string(levelComplete + 1));
}

THRONG_REGISTER_COMPONENT(LevelCount, "LevelCount")

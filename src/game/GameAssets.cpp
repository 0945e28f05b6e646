/*
 * Finds the component that holds the two templates on first use and keeps it in a static
 * reference, searching again whenever that reference is empty.
 */
#include "game/GameAssets.h"

#include "engine/assets/FieldList.h"
#include "engine/core/World.h"

engine::Ref<GameAssets> GameAssets::_instance;

GameAssets* GameAssets::Instance()
{
    if (!_instance) _instance = engine::FindObjectOfType<GameAssets>();
    return _instance.Get();
}

void GameAssets::Reflect(engine::FieldList<GameAssets>& f)
{
    f.Field("PfPlayerTransform", &GameAssets::PfPlayerTransform).Field("PfPointTransform", &GameAssets::PfPointTransform);
}

THRONG_REGISTER_COMPONENT(GameAssets, "GameAssets")

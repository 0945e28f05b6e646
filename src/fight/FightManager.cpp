#include "fight/FightManager.h"

#include "fight/Fight.h"

engine::Ref<FightManager> FightManager::instance;

void FightManager::Awake()
{
    if (!instance) instance = this;
}

void FightManager::Reflect(engine::FieldList<FightManager>&) {}

THRONG_REGISTER_COMPONENT(FightManager, "FightManager")

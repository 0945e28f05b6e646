#include "fight/Fight.h"

#include "engine/physics/Rigidbody.h"
#include "fight/FightManager.h"

void Fight::Awake() { _characterAnimFight = GetComponent<IFight>(); }

void Fight::SetTargetFight()
{
    FightManager* manager = FightManager::instance.Get();
    if (manager == nullptr) return;
    if (_characterAnimFight != nullptr) _characterAnimFight->Target(manager->playerTarget.Get());
    manager->playerFight.emplace_back(this);
}

void Fight::Reflect(engine::FieldList<Fight>& f) { f.Field("type", &Fight::type).Field("_rb", &Fight::_rb); }

THRONG_REGISTER_COMPONENT(Fight, "Fight")

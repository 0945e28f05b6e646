#include "crowd/PlayerSettings.h"

#include "engine/assets/FieldList.h"

namespace Brisklane {

void PlayerSettings::Reflect(engine::FieldList<PlayerSettings>& f)
{
    // Ranges a sane level could need: counts, speeds, forces and times outside them are
    // refused at load instead of hanging or stalling a run.
    f.Field("_maxXP", &PlayerSettings::_maxXP, {1, 1000})
        .Field("_maxPlayers", &PlayerSettings::_maxPlayers, {1, 10000})
        .Field("_speedForward", &PlayerSettings::_speedForward, {0, 100})
        .Field("_speedRight", &PlayerSettings::_speedRight, {0, 1000})
        .Field("_speedBack", &PlayerSettings::_speedBack, {0, 1000})
        .Field("_speedPoint", &PlayerSettings::_speedPoint, {0, 1000})
        .Field("_fallBreak", &PlayerSettings::_fallBreak, {0, 1000})
        .Field("_speedLookAt", &PlayerSettings::_speedLookAt, {0, 1000})
        .Field("_downForce", &PlayerSettings::_downForce, {0, 1000})
        .Field("_sideSpeed", &PlayerSettings::_sideSpeed, {0, 1000})
        .Field("_clampX", &PlayerSettings::_clampX, {0, 100})
        .Field("_raycastLenght", &PlayerSettings::_raycastLenght, {0, 100})
        .Field("_startScale", &PlayerSettings::_startScale)
        .Field("_enemyCombat", &PlayerSettings::_enemyCombat, {0, 10})
        .Field("_playerCombat", &PlayerSettings::_playerCombat, {0, 10});
}

}  // namespace Brisklane

THRONG_REGISTER_ASSET(Brisklane::PlayerSettings, "PlayerSettings")

#include "crowd/PlayerSettings.h"

namespace Brisklane {

void PlayerSettings::Reflect(engine::FieldList<PlayerSettings>& f)
{
    f.Field("_maxXP", &PlayerSettings::_maxXP)
        .Field("_maxPlayers", &PlayerSettings::_maxPlayers)
        .Field("_speedForward", &PlayerSettings::_speedForward)
        .Field("_speedRight", &PlayerSettings::_speedRight)
        .Field("_speedBack", &PlayerSettings::_speedBack)
        .Field("_speedPoint", &PlayerSettings::_speedPoint)
        .Field("_fallBreak", &PlayerSettings::_fallBreak)
        .Field("_speedLookAt", &PlayerSettings::_speedLookAt)
        .Field("_downForce", &PlayerSettings::_downForce)
        .Field("_sideSpeed", &PlayerSettings::_sideSpeed)
        .Field("_clampX", &PlayerSettings::_clampX)
        .Field("_raycastLenght", &PlayerSettings::_raycastLenght)
        .Field("_startScale", &PlayerSettings::_startScale)
        .Field("_enemyCombat", &PlayerSettings::_enemyCombat)
        .Field("_playerCombat", &PlayerSettings::_playerCombat);
}

}  // namespace Brisklane

THRONG_REGISTER_ASSET(Brisklane::PlayerSettings, "PlayerSettings")

/*
 * Pins the values that a default-constructed settings object reports, then checks that two loads
 * of one asset path give the same object, so a write through one handle is read back through the
 * other.
 */
#include <gtest/gtest.h>

#include "crowd/PlayerSettings.h"
#include "engine/assets/Assets.h"

TEST(PlayerSettings, NewAssetValues)
{
    Brisklane::PlayerSettings s;
    EXPECT_EQ(s.MaxXP(), 1);
    EXPECT_FLOAT_EQ(s.SpeedPoint(), 5.0f);
    EXPECT_EQ(s.ClampX(), 1.8f);
    EXPECT_FLOAT_EQ(s.RaycastLenght(), 1.5f);
    EXPECT_EQ(s.StartScale(), glm::vec3(1, 1, 1));
    EXPECT_FLOAT_EQ(s.EnemyCombat(), 0.2f);
    EXPECT_FLOAT_EQ(s.PlayerCombat(), 0.2f);
}

TEST(PlayerSettings, TheAuthoredAssetIsSharedByReference)
{
    auto a = engine::Assets::Load<Brisklane::PlayerSettings>("settings/player_settings.json");
    auto b = engine::Assets::Load<Brisklane::PlayerSettings>("settings/player_settings.json");
    ASSERT_TRUE(a);
    EXPECT_EQ(a, b);
    // With separate copies, b would keep its loaded value.
    a->EnemyCombat(0.35f);
    EXPECT_FLOAT_EQ(b->EnemyCombat(), 0.35f);
}

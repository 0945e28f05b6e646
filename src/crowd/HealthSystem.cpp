/*
 * Changes an integer health value and raises events as it crosses its limits. Landing exactly on a
 * limit does not count as crossing it.
 */
#include "crowd/HealthSystem.h"

void HealthSystem::Damage(int amount)
{
    health -= amount;
    // From health 5, a damage of 5 leaves 0 without a death; one more point gives -1 and raises
    // OnDead before the reset to 0.
    if (health < 0) {
        Die();
        health = 0;
    }
    OnHealthChanged.Invoke(this, EventArgs::Empty);
}

void HealthSystem::Heal(int amount)
{
    health += amount;
    if (health > healthMax) {
        health = healthMax;
        OnFullHealth.Invoke(this, EventArgs::Empty);
    }
    OnHealthChanged.Invoke(this, EventArgs::Empty);
}

void HealthSystem::Die() { OnDead.Invoke(this, EventArgs::Empty); }

float HealthSystem::GetHealthPercent() const
{
    // A zero maximum never happens in play; report an empty bar rather than NaN.
    if (healthMax == 0) return 0.0f;
    return static_cast<float>(health) / static_cast<float>(healthMax);
}

void HealthSystem::OnHealthUpdate(float percentHealth)
{
    health = static_cast<int>(static_cast<float>(healthMax) * percentHealth);
}

#pragma once

#include "utils/EventArgs.h"

/// Integer health with a maximum. Starts at 0, so the first damage of 1 or more runs it out.
class HealthSystem {
public:
    explicit HealthSystem(int healthMax) : healthMax(healthMax), health(0) {}

    /// Raised after every Damage and Heal.
    EventHandler OnHealthChanged;
    /// Raised when a Damage takes the health below 0 (the health still negative).
    EventHandler OnDead;
    /// Raised when a Heal takes the health above the maximum.
    EventHandler OnFullHealth;

    void Damage(int amount);
    void Heal(int amount);
    void Die();
    float GetHealthPercent() const;
    void OnCriticalDamage() { Damage(healthMax + health); }
    /// Sets the health to healthMax × percentHealth (truncated); raises nothing.
    void OnHealthUpdate(float percentHealth);

    int GetHealth() const { return health; }
    int GetHealthMax() const { return healthMax; }

private:
    int healthMax;
    int health;
};

#pragma once

#include <cstdint>
#include <vector>

#include "game/LevelSegments.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

/// Builds the levels that follow the authored ones from authored segments. Level N always
/// gives the same level on every machine: the choice runs on its own generator seeded with
/// N (never the game's Random, so a run's random numbers stay those of the authored levels).
class LevelGenerator {
public:
    struct Placement {
        const LevelSegment* segment = nullptr;
        float z = 0.0f;  // where the segment's z = 0 lies
    };

    /// Difficulty of generated level `number`, the first generated level being `firstNumber`:
    /// it rises a step every LevelsPerStep levels and levels off at MaxDifficulty.
    static int Difficulty(const LevelSegments& table, int number, int firstNumber);

    /// The segments of level `number`, in order along +z: one trial (when the table has
    /// trials), one opening, middles, one final.
    /// Empty when the table lacks openings, middles or finals.
    static std::vector<Placement> Plan(const LevelSegments& table, int number, int firstNumber);

    /// Instantiates the plan under parent as one object tagged "Level"; null when the plan is empty.
    static engine::GameObject* Build(const LevelSegments& table, int number, int firstNumber, engine::Transform* parent);

    /// The deterministic generator the plan draws from (splitmix64).
    class Sequence {
    public:
        explicit Sequence(std::uint64_t seed) : _state(seed) {}
        std::uint64_t Next();
        /// 0 .. count-1; count must be above 0.
        int Below(int count) { return static_cast<int>(Next() % static_cast<std::uint64_t>(count)); }

    private:
        std::uint64_t _state;
    };
};

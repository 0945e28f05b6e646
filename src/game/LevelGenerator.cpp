/*
 * Plans a level as a row of segments and instantiates it. Difficulty turns the level number into a
 * limit, Candidates filters each list of the table by it, and Plan draws from the results and lays
 * the segments end to end along z. Build then creates them under one tagged root. The draws come
 * from a Sequence seeded with the number alone, so adding, removing or reordering draws changes
 * the generated levels.
 */
#include "game/LevelGenerator.h"

#include <algorithm>
#include <string>

#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

// The state moves by a fixed step and the output is a scrambled copy of it. Unsigned overflow
// wraps, which keeps the results equal on all machines.
std::uint64_t LevelGenerator::Sequence::Next()
{
    std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int LevelGenerator::Difficulty(const LevelSegments& table, int number, int firstNumber)
{
    // If level 11 is the first and a step takes 3 levels, level 17 is 6 / 3 = 2 steps up. The
    // lower bound of 1 prevents a division by zero.
    const int steps = std::max(0, number - firstNumber) / std::max(1, table.LevelsPerStep());
    return std::clamp(table.StartDifficulty() + steps, 1, std::max(1, table.MaxDifficulty()));
}

namespace {

using Pick = std::vector<const LevelSegment*>;

// Segments of difficulty lo..hi; widens downwards, then to everything, so a sparse table
// still yields a level.
Pick Candidates(const std::vector<LevelSegment>& all, int lo, int hi)
{
    // Holds pointers into the given list, which therefore has to outlive the result.
    Pick out;
    // For 3..5 the ranges tried are 3..5, 2..5, 1..5 and 0..5, stopping at the first that finds
    // something.
    for (int floor = lo; out.empty() && floor >= 0; floor -= 1) {
        for (const LevelSegment& s : all) {
            if (s.segment && s.difficulty >= floor && s.difficulty <= hi) out.push_back(&s);
        }
    }
    if (out.empty()) {
        for (const LevelSegment& s : all) {
            if (s.segment) out.push_back(&s);
        }
    }
    return out;
}

}  // namespace

std::vector<LevelGenerator::Placement> LevelGenerator::Plan(const LevelSegments& table, int number, int firstNumber)
{
    std::vector<Placement> plan;
    const int d = Difficulty(table, number, firstNumber);
    Sequence random(0x5EED0000ull + static_cast<std::uint64_t>(number));

    const Pick openings = Candidates(table.Openings(), 1, d);
    const Pick trials = Candidates(table.Trials(), 1, d);
    const Pick middles = Candidates(table.Middles(), d - 2, d);
    // The last fight grows with the difficulty: the hardest final that the level may have.
    Pick finals;
    // Keeps only the hardest candidates, ties included: difficulties 1, 3, 2, 3 leave the two
    // threes to draw from.
    for (const Pick& p = Candidates(table.Finals(), 1, d); const LevelSegment* s : p) {
        if (finals.empty() || s->difficulty > finals.front()->difficulty) finals.assign(1, s);
        else if (s->difficulty == finals.front()->difficulty) finals.push_back(s);
    }
    // Trials are optional and not tested here.
    if (openings.empty() || middles.empty() || finals.empty()) return plan;

    const int span = std::max(1, table.MaxDifficulty() - table.StartDifficulty());
    // Multiplies before dividing so the integer division keeps partial progress: 4 to 10 middles
    // over a span of 6, 3 steps up, give 6 * 3 / 6 = 3 extra, so 7.
    const int extra = (table.MaxMiddles() - table.MinMiddles()) * std::max(0, d - table.StartDifficulty()) / span;
    const int middleCount = std::max(1, table.MinMiddles() + extra);

    float z = 0.0f;
    auto place = [&](const LevelSegment* s) {
        // Lengths 40 and 30 put the first three segments at 0, 40 and 70.
        plan.push_back({s, z});
        z += s->length;
    };
    // First, while the crowd is small: the stretch that holding the middle does not survive.
    if (!trials.empty()) place(trials[static_cast<std::size_t>(random.Below(static_cast<int>(trials.size())))]);
    place(openings[static_cast<std::size_t>(random.Below(static_cast<int>(openings.size())))]);
    const LevelSegment* last = nullptr;
    for (int i = 0; i < middleCount; ++i) {
        const LevelSegment* s = middles[static_cast<std::size_t>(random.Below(static_cast<int>(middles.size())))];
        // The same chunk twice in a row reads as a repeat; draw again once.
        if (s == last && middles.size() > 1) {
            // The second draw may pick the same chunk again, so repeats become rarer but remain
            // possible.
            s = middles[static_cast<std::size_t>(random.Below(static_cast<int>(middles.size())))];
        }
        place(s);
        last = s;
    }
    place(finals[static_cast<std::size_t>(random.Below(static_cast<int>(finals.size())))]);
    return plan;
}

engine::GameObject* LevelGenerator::Build(const LevelSegments& table, int number, int firstNumber,
                                          engine::Transform* parent)
{
    const std::vector<Placement> plan = Plan(table, number, firstNumber);
    if (plan.empty()) return nullptr;
    engine::GameObject* root = engine::GameObject::Create("Level" + std::to_string(number), parent);
    // GameManager looks a level up by this tag when it holds no reference to one.
    root->SetTag("Level");
    for (const Placement& p : plan) {
        // Candidates left out entries without a template, so the pointer can be dereferenced.
        engine::Instantiate(*p.segment->segment, glm::vec3(0.0f, 0.0f, p.z), glm::quat(1, 0, 0, 0), root->GetTransform());
    }
    return root;
}

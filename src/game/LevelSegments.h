#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Prefab.h"

/// One authored chunk of track: its template (road pieces, gates, hazards, groups laid out
/// from z = 0 to z = length along +z), its length and how hard it is (1 easy .. 5 hard).
struct LevelSegment {
    std::shared_ptr<engine::Prefab> segment;
    std::string path;
    float length = 0.0f;
    int difficulty = 1;
};

template <> struct engine::FieldCodec<LevelSegment> {
    static bool Read(const nlohmann::json& j, LevelSegment& v, LoadContext& ctx);
    static nlohmann::json Write(const LevelSegment& v, SaveContext& ctx);
};

/// The tuning asset behind the levels that follow the authored pool: the segments a level
/// is strung from (an opening, a trial that only a steering player gets through, middles,
/// a final with the last group and the finish) and how the difficulty grows with the level
/// number.
class LevelSegments {
public:
    static void Reflect(engine::FieldList<LevelSegments>& fields);

    const std::vector<LevelSegment>& Openings() const { return _openings; }
    const std::vector<LevelSegment>& Trials() const { return _trials; }
    const std::vector<LevelSegment>& Middles() const { return _middles; }
    const std::vector<LevelSegment>& Finals() const { return _finals; }
    /// Difficulty of the first generated level, and how many levels each step up takes.
    int StartDifficulty() const { return _startDifficulty; }
    int LevelsPerStep() const { return _levelsPerStep; }
    int MaxDifficulty() const { return _maxDifficulty; }
    /// Middle segments per level at the lowest and at the highest difficulty.
    int MinMiddles() const { return _minMiddles; }
    int MaxMiddles() const { return _maxMiddles; }

    /// Lets tests build a table by hand.
    void Set(std::vector<LevelSegment> openings, std::vector<LevelSegment> trials, std::vector<LevelSegment> middles,
             std::vector<LevelSegment> finals)
    {
        _openings = std::move(openings);
        _trials = std::move(trials);
        _middles = std::move(middles);
        _finals = std::move(finals);
    }

private:
    std::vector<LevelSegment> _openings;
    std::vector<LevelSegment> _trials;
    std::vector<LevelSegment> _middles;
    std::vector<LevelSegment> _finals;
    int _startDifficulty = 2;
    int _levelsPerStep = 5;
    int _maxDifficulty = 5;
    int _minMiddles = 4;
    int _maxMiddles = 6;
};

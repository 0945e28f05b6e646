#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/RunReport.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/Bounds.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

class PlayerSystem;

namespace throng {

/// A bot that plays like a player would, with the player's input only (pointer down, move,
/// up): it taps the start screen, holds the finger, and steers by dragging. It reads the
/// track ahead: it takes the better gate of each pair for the crowd it has, goes through
/// pickups and over floor buttons, keeps the crowd over the ground and out of the way of
/// the hazards (as far as it has seen them move). At the end of a run it presses the
/// screen's restart control. Prints one line per run.
/// The idle bot is the player who holds the middle and never steers.
class AutoPlayer {
public:
    enum class Style { Good, Idle };

    explicit AutoPlayer(int maxRuns, std::FILE* out = stdout, Style style = Style::Good);
    AutoPlayer(const AutoPlayer&) = delete;
    AutoPlayer& operator=(const AutoPlayer&) = delete;

    /// Pushes this frame's input; call before World::Tick.
    void BeforeFrame(engine::World& world);
    /// True once the asked number of runs has ended.
    bool Done() const { return _maxRuns > 0 && _finishedRuns >= _maxRuns; }
    int FinishedRuns() const { return _finishedRuns; }
    /// The report of the run in play or the one that ended last.
    const RunReport& Report() const { return _report; }

    /// Where the bot wants the leader's target x, from the track ahead of the leader.
    float ChooseLane(const PlayerSystem& leader);

private:
    enum class Phase { WaitStart, Playing, Result };
    // A hazard and the box it has been seen to sweep so far.
    struct Hazard {
        engine::Ref<engine::GameObject> object;
        engine::Bounds swept;
        engine::Bounds now;    // this frame's box, when present
        bool seen = false;
        bool present = false;  // active with a collider this frame
    };

    // What of the track ahead pulls the crowd to a lane or pushes it off one, read once a plan.
    struct TrackAhead {
        bool hasBest = false, hasWorse = false;
        engine::Bounds best, worse;  // the better gate of the pair ahead, and the worse
        std::vector<std::pair<engine::Bounds, float>> attractors;  // pickups and buttons, and their pull
        float middle = 0.3f;  // how much the middle is worth (more with a fight ahead)
    };

    void OnStart();
    void OnWin();
    void OnLose();
    void ToResult(const char* result, int members);
    bool ClickRestart();
    void Steer(engine::World& world, float width, float height);
    void WatchHazards();
    TrackAhead ReadAhead(float leaderZ, int crowd) const;
    float LaneCost(float x, float halfWidth, float leaderZ, const TrackAhead& ahead) const;
    bool HazardAt(const engine::Bounds& body) const;
    bool MovingHazardInTheWay(float x, float halfWidth, float leaderZ) const;

    int _maxRuns;
    std::FILE* _out;
    Style _style;
    Phase _phase = Phase::WaitStart;
    int _finishedRuns = 0;
    float _pointerX = 540.0f;
    bool _held = false;
    bool _waiting = false;  // finger lifted until a moving hazard has passed
    int _waitFrames = 0;
    int _goFrames = 0;      // runs on regardless for this many frames after a long wait
    int _framesInPhase = 0;
    float _lane = 0.0f;
    std::vector<Hazard> _hazards;
    RunReport _report;
    engine::Subscription _start, _win, _lose;
};

}  // namespace throng

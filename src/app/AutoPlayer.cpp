#include "app/AutoPlayer.h"

#include <algorithm>
#include <cmath>

#include "crowd/Player.h"
#include "crowd/PitLavaSubject.h"
#include "crowd/PlayerSubject.h"
#include "crowd/PlayerSystem.h"
#include "crowd/PortalObstacle.h"
#include "crowd/State.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIEventSystem.h"
#include "fight/EnemyMover.h"
#include "game/GameEvents.h"
#include "game/GameManager.h"
#include "hazards/IObstacle.h"
#include "ui/screens/GameplayLosePanel.h"
#include "ui/screens/GameplayWinPanel.h"
#include "ui/screens/LoseGameLogic.h"

namespace throng {

namespace {
constexpr int REPLAN_FRAMES = 3;       // the lane is chosen anew this often
constexpr int RESCAN_FRAMES = 20;      // new hazards (cannon balls) are looked for this often
constexpr float LANE_STEP = 0.15f;
constexpr int MAX_WAIT_FRAMES = 120;    // the longest the bot waits for a moving hazard
constexpr int GO_FRAMES = 40;           // and the least it runs once it goes
constexpr float HAZARD_AHEAD = 9.0f;   // how far ahead hazards and the ground are read
constexpr float TARGET_AHEAD = 14.0f;  // how far ahead gates, pickups and buttons are read
constexpr float MEMBER_HEIGHT = 1.6f;
constexpr float MEMBER_HALF = 0.3f;

template <class T> engine::Button* ButtonOf()
{
    T* screen = engine::FindObjectOfType<T>();
    if (screen == nullptr) return nullptr;
    return screen->GetGameObject()->template GetComponent<engine::Button>();
}

// World box of the enabled colliders of an object and its children; false when it has none.
bool BoundsOf(const engine::GameObject& g, engine::Bounds& out, bool triggersOnly = false)
{
    // Called for every hazard every frame: one buffer serves them all (main thread only).
    static std::vector<engine::Collider*> colliders;
    colliders.clear();
    g.GetComponentsInChildren<engine::Collider>(colliders);
    bool any = false;
    for (engine::Collider* c : colliders) {
        if (!c->IsActiveAndEnabled() || (triggersOnly && !c->IsTrigger())) continue;
        const engine::Bounds b = c->GetBounds();
        if (!any) out = b;
        else out.Encapsulate(b);
        any = true;
    }
    return any;
}

// Height of the road under (x, z), or false over the void.
bool GroundAt(float x, float z, float& y)
{
    static const int road = engine::LayerMask::GetMask({"Road"});
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(glm::vec3(x, 4.0f, z), glm::vec3(0, -1, 0), 12.0f, road, hit)) return false;
    y = hit.point.y;
    return true;
}

// A member stands its half-width either side of x: how much of [x - r, x + r] covers [lo, hi].
float Overlap(float x, float r, float lo, float hi) { return std::max(0.0f, std::min(x + r, hi) - std::max(x - r, lo)); }

// How far the crowd spreads sideways from its leader: most members, not the stragglers.
float CrowdHalfWidth(float leaderX)
{
    std::vector<float> d;
    for (const auto& ref : GameManager::PlayersGame) {
        if (const Player* p = ref.Get()) d.push_back(std::abs(p->GetTransform()->GetPosition().x - leaderX));
    }
    if (d.empty()) return MEMBER_HALF;
    const std::size_t k = d.size() * 4 / 5;
    std::nth_element(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(k), d.end());
    return std::clamp(d[k] + MEMBER_HALF, MEMBER_HALF, 2.5f);
}
}  // namespace

AutoPlayer::AutoPlayer(int maxRuns, std::FILE* out, Style style) : _maxRuns(maxRuns), _out(out), _style(style)
{
    _start = GameEvents::OnGameStart.Subscribe([this] { OnStart(); });
    _win = GameEvents::OnGameWin.Subscribe([this] { OnWin(); });
    _lose = GameEvents::OnGameLose.Subscribe([this] { OnLose(); });
}

void AutoPlayer::OnStart()
{
    _phase = Phase::Playing;
    _framesInPhase = 0;
    _lane = 0.0f;
    _hazards.clear();
    _report.Begin();
}

void AutoPlayer::ToResult(const char* result, int members)
{
    _report.End(result, members);
    _phase = Phase::Result;
    _framesInPhase = 0;
}

void AutoPlayer::OnWin() { ToResult("win", static_cast<int>(GameManager::PlayersGame.size())); }

void AutoPlayer::OnLose() { ToResult("lose", 0); }

bool AutoPlayer::ClickRestart()
{
    for (engine::Button* b : {ButtonOf<GameplayWinPanel>(), ButtonOf<LoseGameLogic>(), ButtonOf<GameplayLosePanel>()}) {
        if (b != nullptr && engine::UIEventSystem::Click(*b)) return true;
    }
    return false;
}

void AutoPlayer::WatchHazards()
{
    if (_framesInPhase % RESCAN_FRAMES == 1) {
        for (IObstacle* o : engine::FindObjectsOfType<IObstacle>()) {
            auto* c = dynamic_cast<engine::Component*>(o);
            if (c == nullptr) continue;
            engine::GameObject* g = c->GetGameObject();
            const bool known = std::any_of(_hazards.begin(), _hazards.end(),
                                           [g](const Hazard& h) { return h.object.Get() == g; });
            if (!known) {
                Hazard h;
                h.object = g;
                _hazards.push_back(h);
            }
        }
    }
    // What a hazard has swept so far is where it can be: saws run along lanes, arms swing.
    for (Hazard& h : _hazards) {
        h.present = h.object && h.object->ActiveInHierarchy() && BoundsOf(*h.object, h.now);
        if (!h.present) continue;
        if (!h.seen) h.swept = h.now;
        else h.swept.Encapsulate(h.now);
        h.seen = true;
    }
}

bool AutoPlayer::MovingHazardInTheWay(float x, float r, float leaderZ) const
{
    // A hazard that moves across the crowd's lane just ahead: a player waits for it to pass,
    // before the crowd is under it (once there, stopping only keeps it there).
    for (const Hazard& h : _hazards) {
        if (!h.present) continue;
        const engine::Bounds& now = h.now;
        const bool moves = h.swept.extents.x > now.extents.x + 0.4f || h.swept.extents.z > now.extents.z + 0.4f;
        const float ahead = h.swept.Min().z - leaderZ;
        if (!moves || ahead < 0.3f || ahead > 3.0f) continue;
        if (Overlap(x, r + 0.6f, now.Min().x, now.Max().x) > 0.0f) return true;
    }
    return false;
}

bool AutoPlayer::HazardAt(const engine::Bounds& body) const
{
    for (const Hazard& h : _hazards) {
        if (h.seen && h.object && h.object->ActiveInHierarchy() && h.swept.Intersects(body)) return true;
    }
    return false;
}

AutoPlayer::TrackAhead AutoPlayer::ReadAhead(float leaderZ, int crowd) const
{
    TrackAhead ahead;
    // The nearest gate pair ahead: into the better gate, clear of the worse one.
    const PortalObstacle* nearest = nullptr;
    float nearestZ = 1e9f;
    for (const PortalObstacle* g : engine::FindObjectsOfType<PortalObstacle>()) {
        const float z = g->GetTransform()->GetPosition().z;
        if (g->IsUsed() || z < leaderZ - 0.5f || z > leaderZ + TARGET_AHEAD) continue;
        if (z < nearestZ) {
            nearestZ = z;
            nearest = g;
        }
    }
    if (nearest != nullptr) {
        const PortalObstacle* partner = nearest->Partner();
        const PortalObstacle* best = nearest;
        const PortalObstacle* worse = nullptr;
        if (partner != nullptr && !partner->IsUsed()) {
            best = partner->CountFor(crowd) > nearest->CountFor(crowd) ? partner : nearest;
            worse = best == partner ? nearest : partner;
            if (worse->CountFor(crowd) == best->CountFor(crowd)) worse = nullptr;
        }
        ahead.hasBest = best->CountFor(crowd) > 0 && BoundsOf(*best->GetGameObject(), ahead.best, true);
        ahead.hasWorse = worse != nullptr && BoundsOf(*worse->GetGameObject(), ahead.worse, true);
    }
    // Sleeping groups and floor buttons still waiting: go through them.
    auto attract = [&](const engine::Component& c, float gain) {
        engine::Bounds b;
        if (!BoundsOf(*c.GetGameObject(), b, true)) return;  // taken: its trigger is off
        if (b.center.z < leaderZ - 0.5f || b.center.z > leaderZ + TARGET_AHEAD) return;
        ahead.attractors.emplace_back(b, gain);
    };
    for (const PlayerSubject* s : engine::FindObjectsOfType<PlayerSubject>()) attract(*s, 6.0f);
    for (const PitLavaSubject* s : engine::FindObjectsOfType<PitLavaSubject>()) attract(*s, 30.0f);
    // A fight ahead: meet it in the middle, where the brawl does not push members off the edges.
    for (const EnemyMover* g : engine::FindObjectsOfType<EnemyMover>()) {
        const float z = g->GetTransform()->GetPosition().z;
        if (!g->isFight && z > leaderZ - 1.0f && z < leaderZ + 10.0f) ahead.middle = 4.0f;
    }
    return ahead;
}

float AutoPlayer::LaneCost(float x, float r, float leaderZ, const TrackAhead& ahead) const
{
    float cost = 0.0f;
    // Ground and hazards on the way: nearer ones matter more, the crowd's edges as well as its middle.
    for (float dz = 1.0f; dz <= HAZARD_AHEAD; dz += 1.0f) {
        const float weight = 1.0f / (1.0f + 0.25f * dz);
        const float z = leaderZ + dz;
        for (const float side : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) {
            const float px = x + side * std::max(0.0f, r - MEMBER_HALF);
            float y = 0.0f;
            if (!GroundAt(px, z, y)) {
                cost += 40.0f * weight;
                continue;
            }
            const engine::Bounds body(glm::vec3(px, y + 0.05f + MEMBER_HEIGHT * 0.5f, z),
                                      glm::vec3(2.0f * MEMBER_HALF, MEMBER_HEIGHT, 0.8f));
            if (HazardAt(body)) cost += 25.0f * weight;
        }
    }
    if (ahead.hasBest) {
        cost -= 12.0f * std::max(0.0f, 1.0f - std::abs(x - ahead.best.center.x) / (ahead.best.extents.x + 0.5f));
    }
    if (ahead.hasWorse) {
        cost += 10.0f * Overlap(x, r, ahead.worse.Min().x, ahead.worse.Max().x) / std::max(0.1f, 2.0f * r);
    }
    for (const auto& [b, gain] : ahead.attractors) {
        cost -= gain * std::max(0.0f, 1.0f - std::abs(x - b.center.x) / (b.extents.x + r + 0.3f));
    }
    // Otherwise keep to the middle, and do not weave for nothing.
    cost += ahead.middle * std::abs(x) + 0.6f * std::abs(x - _lane);
    return cost;
}

float AutoPlayer::ChooseLane(const PlayerSystem& leader)
{
    const float clampX = leader.Settings() ? leader.Settings()->ClampX() : 1.8f;
    const glm::vec3 at = leader.GetTransform()->GetPosition();
    const float r = CrowdHalfWidth(at.x);
    const TrackAhead ahead = ReadAhead(at.z, static_cast<int>(GameManager::PlayersGame.size()));
    float best = _lane, bestCost = 1e30f;
    for (float x = -clampX; x <= clampX + 1e-4f; x += LANE_STEP) {
        const float c = LaneCost(x, r, at.z, ahead);
        if (c < bestCost - 1e-4f) {
            bestCost = c;
            best = x;
        }
    }
    _lane = best;
    return best;
}

void AutoPlayer::Steer(engine::World& world, float width, float height)
{
    engine::InputSystem& input = world.GetInput();
    GameManager* gm = GameManager::Instance();
    PlayerSystem* leader = gm ? gm->GetPlayerSystem() : nullptr;
    if (!_held) {
        _pointerX = width * 0.5f;
        input.PushPointerDown(_pointerX, height * 0.25f);
        _held = true;
        _waiting = false;
        return;
    }
    // The idle player never moves the finger; in a bend the drag bends the road, so hold still.
    if (_style == Style::Idle || leader == nullptr || !leader->Settings() || leader->GetState() != State::Move) return;
    WatchHazards();
    if (_framesInPhase % REPLAN_FRAMES == 0) ChooseLane(*leader);
    const glm::vec3 at = leader->GetTransform()->GetPosition();
    // A hazard that never clears the way (a bar spinning round its post) is run past after a
    // while; once the way is clear the crowd goes for a while, not a single frame.
    _waitFrames = _waiting ? _waitFrames + 1 : 0;
    if (_goFrames > 0) --_goFrames;
    if (_waitFrames > MAX_WAIT_FRAMES) _goFrames = MAX_WAIT_FRAMES;
    const bool wait = _goFrames == 0 && MovingHazardInTheWay(at.x, CrowdHalfWidth(at.x), at.z);
    if (wait != _waiting) {
        _waiting = wait;
        if (wait) {
            input.PushPointerUp();
        } else {
            input.PushPointerDown(_pointerX, height * 0.25f);
            _goFrames = std::max(_goFrames, GO_FRAMES);
        }
        return;
    }
    if (_waiting) return;
    // Drag so the leader's target moves onto the lane, at most a steady hand's speed.
    const float pixelsPerUnit = width / leader->Settings()->SideSpeed();
    const float step = std::clamp((_lane - leader->TargetX()) * pixelsPerUnit * 0.5f, -20.0f, 20.0f);
    if (std::abs(step) < 0.5f) return;
    _pointerX = std::clamp(_pointerX + step, 0.0f, width);
    input.PushPointerMove(_pointerX, height * 0.25f);
}

void AutoPlayer::BeforeFrame(engine::World& world)
{
    engine::InputSystem& input = world.GetInput();
    const float width = static_cast<float>(input.ScreenWidth());
    const float height = static_cast<float>(input.ScreenHeight());
    ++_framesInPhase;
    switch (_phase) {
    case Phase::WaitStart:
        // Tap the middle of the start screen, one frame down and one up, now and then.
        if (_held) {
            input.PushPointerUp();
            _held = false;
        } else if (_framesInPhase % 30 == 10) {
            input.PushPointerDown(width * 0.5f, height * 0.5f);
            _held = true;
        }
        break;
    case Phase::Playing:
        Steer(world, width, height);
        if (_phase == Phase::Playing && engine::Time::GetTime() - _report.StartTime() > RunReport::RUN_TIMEOUT) {
            ToResult("timeout", static_cast<int>(GameManager::PlayersGame.size()));
        }
        break;
    case Phase::Result:
        if (_held) {
            input.PushPointerUp();
            _held = false;
        }
        if (_framesInPhase == RunReport::RESULT_WAIT_FRAMES) {
            ++_finishedRuns;
            if (_out != nullptr) _report.Print(_out, _finishedRuns);
            if (!Done()) {
                if (!ClickRestart()) GameEvents::OnRestartGame.Invoke();  // a timed-out run has no screen
                _phase = Phase::WaitStart;
                _framesInPhase = 0;
            }
        }
        break;
    }
}

}  // namespace throng

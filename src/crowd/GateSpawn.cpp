/*
 * Chooses standing places for new crowd members and creates them there. Spawn gathers the living
 * members' positions and a road test, and Positions lays a hexagonal lattice around the touched
 * spot, drops the places that are taken or too far sideways, and returns the nearest of the rest.
 * Rows with negative numbers lie behind the spot, towards smaller z. Positions touches no game
 * state, while Spawn appends to the shared member list.
 */
#include "crowd/GateSpawn.h"

#include <algorithm>
#include <cmath>

#include "crowd/Player.h"
#include "crowd/PlayerSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "game/GameManager.h"

namespace {
// 0.8660254 is half the square root of 3. With odd rows shifted by half a spacing, a diagonal
// neighbour is 0.2 across and about 0.346 along, which is again 0.4 away.
constexpr float ROW = GateSpawn::SPACING * 0.8660254f;  // rows of a hexagonal lattice
constexpr float BLOCKED = 0.75f * GateSpawn::SPACING;
constexpr float SPAWN_CROSS_FADE = 0.5f;
constexpr float GROUND_PROBE_UP = 0.5f;   // rays start this far above the spot
constexpr float GROUND_PROBE_DOWN = 2.0f;

struct Spot {
    float key;  // squared distance from the centre
    int row, column;
};

// Testing the lowest bit also works for the negative rows behind the centre, where row % 2 would
// give -1.
float RowOffset(int row) { return (row & 1) != 0 ? 0.5f : 0.0f; }
}  // namespace

std::vector<glm::vec3> GateSpawn::Positions(const glm::vec3& at, int count, float clampX,
                                            const std::vector<glm::vec3>& occupied,
                                            const std::function<bool(const glm::vec3&)>& hasGround)
{
    std::vector<glm::vec3> out;
    if (count <= 0) return out;
    clampX = std::max(clampX, 0.0f);
    const glm::vec3 centre(std::clamp(at.x, -clampX, clampX), at.y, at.z);
    // Columns i with |centre.x + (i + offset) * SPACING| <= clampX, stored from i = -half.
    const int half = static_cast<int>(2.0f * clampX / SPACING) + 2;
    // The centre may stand at one edge with the other 2 * clampX away, so half covers the full
    // width on either side. For clampX 2 that is 10 columns plus 2 spare, and a width of 25.
    const int width = 2 * half + 1;
    // Enough rows behind for the new members and for the spots the crowd already holds;
    // spots without ground are skipped, so twice that.
    const int columns = std::max(1, static_cast<int>(2.0f * clampX / SPACING));
    // With clampX 2, 20 new members and 20 occupied places, this is 2 * (2 + 40 / 10) = 12 rows.
    const int behind = 2 * (2 + (count + static_cast<int>(occupied.size())) / columns);
    // As many rows ahead, taken only when the road behind has run out.
    const int ahead = behind;
    const int rows = behind + ahead + 1;
    // Shifts the signed row and column to start at 0 before flattening them; callers must stay
    // within the lattice bounds.
    auto index = [&](int row, int column) { return (row + behind) * width + column + half; };
    auto position = [&](int row, int column) {
        return glm::vec3(centre.x + (static_cast<float>(column) + RowOffset(row)) * SPACING, centre.y,
                         centre.z + static_cast<float>(row) * ROW);
    };

    std::vector<char> blocked(static_cast<std::size_t>(rows * width), 0);
    for (const glm::vec3& q : occupied) {
        const int r0 = static_cast<int>(std::lround((q.z - centre.z) / ROW));
        // The blocking radius of 0.3 is smaller than the step between rows or columns, so the
        // nearest row and column and their direct neighbours are the only candidates. This avoids
        // comparing every spot with every member.
        for (int row = r0 - 1; row <= r0 + 1; ++row) {
            if (row < -behind || row > ahead) continue;
            const int c0 = static_cast<int>(std::lround((q.x - centre.x) / SPACING - RowOffset(row)));
            for (int column = c0 - 1; column <= c0 + 1; ++column) {
                if (column < -half || column > half) continue;
                const glm::vec3 p = position(row, column);
                const float dx = p.x - q.x, dz = p.z - q.z;
                if (dx * dx + dz * dz < BLOCKED * BLOCKED) blocked[static_cast<std::size_t>(index(row, column))] = 1;
            }
        }
    }

    std::vector<Spot> spots;
    spots.reserve(static_cast<std::size_t>(rows * width));
    const float last = static_cast<float>(rows) * ROW;
    for (int row = -behind; row <= ahead; ++row) {
        for (int column = -half; column <= half; ++column) {
            const glm::vec3 p = position(row, column);
            // The small tolerance keeps an edge column that rounding puts just outside; the chosen
            // position is clamped back later.
            if (std::fabs(p.x) > clampX + 1e-4f || blocked[static_cast<std::size_t>(index(row, column))]) continue;
            const float dx = p.x - centre.x, dz = p.z - centre.z;
            // Moves rows more than ROWS_AHEAD in front towards the end of the order. With 25 rows,
            // last is about 8.66 and the penalty about 300, against at most about 33 for an
            // unpenalised spot when clampX is 2.
            const float far = row > ROWS_AHEAD ? last * last * 4.0f : 0.0f;
            spots.push_back({dx * dx + dz * dz + far, row, column});
        }
    }
    // Equal distances are common on a lattice, and std::sort does not keep their order; comparing
    // row and column makes the result repeatable.
    std::sort(spots.begin(), spots.end(), [](const Spot& a, const Spot& b) {
        if (a.key != b.key) return a.key < b.key;
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    out.reserve(static_cast<std::size_t>(count));
    for (const Spot& s : spots) {
        if (static_cast<int>(out.size()) == count) break;
        glm::vec3 p = position(s.row, s.column);
        p.x = std::clamp(p.x, -clampX, clampX);
        // The ground test runs here, in order of distance, so no rays are spent on spots beyond
        // the last one needed.
        if (hasGround && !hasGround(p)) continue;
        out.push_back(p);
    }
    while (static_cast<int>(out.size()) < count) out.push_back(centre);
    return out;
}

void GateSpawn::Spawn(const engine::Ref<engine::Transform>& takeObject, const engine::Ref<engine::Transform>& folowTarget,
                      int count)
{
    if (!takeObject || count <= 0) return;
    GameManager* gm = GameManager::Instance();
    if (gm == nullptr || !gm->PlayerSettings()) return;
    const Brisklane::PlayerSettings& settings = *gm->PlayerSettings();

    std::vector<glm::vec3> occupied;
    occupied.reserve(GameManager::PlayersGame.size());
    for (const auto& member : GameManager::PlayersGame) {
        // Dead members do not hold their place, so a new one may appear there.
        if (member && !member->IsDead()) occupied.push_back(member->GetPosition());
    }
    // New members stand where the touching member could: on its road.
    std::function<bool(const glm::vec3&)> ground;
    // If the toucher is not a Player, ground stays empty and Positions skips the road test.
    if (const Player* toucher = takeObject->GetGameObject()->GetComponent<Player>()) {
        const int mask = toucher->RoadLayerMask();
        // A spacing of road before and behind the spot too, so that the crowd's push does not
        // tip it over the end of the road.
        ground = [mask](const glm::vec3& p) {
            // Three rays, at the spot and 0.4 to either side along z, must all hit; each starts
            // 0.5 above and reaches 2 below.
            for (float dz : {0.0f, -SPACING, SPACING}) {
                if (!engine::Physics::Raycast(p + glm::vec3(0, GROUND_PROBE_UP, dz), glm::vec3(0, -1, 0),
                                              GROUND_PROBE_UP + GROUND_PROBE_DOWN, mask)) {
                    return false;
                }
            }
            return true;
        };
    }
    const std::vector<glm::vec3> spots =
        Positions(takeObject->GetPosition(), count, settings.ClampX(), occupied, ground);
    GameManager::PlayersGame.reserve(GameManager::PlayersGame.size() + spots.size());
    for (const glm::vec3& p : spots) {
        Player* member = PlayerSystem::CreatePlayer(settings.MaxXP(), folowTarget.Get(), p, SPAWN_CROSS_FADE, State::Spawn);
        // A failed creation is skipped, so the crowd can grow by fewer than count.
        if (member != nullptr) GameManager::PlayersGame.emplace_back(member);
    }
}

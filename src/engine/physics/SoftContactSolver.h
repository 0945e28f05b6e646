#pragma once

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {

/// The crowd contact path: keeps dynamic bodies of soft layer pairs apart in the ground
/// plane (x/z). Each body is an upright cylinder (its shape's bounds: horizontal radius,
/// height); two bodies whose cylinders overlap in height must keep their centres at least
/// the sum of their radii apart. Solve limits the velocities of near pairs so that the coming
/// step of dt closes no more than their gap, then moves bodies that overlap already apart
/// (no bounce, no push-back speed left over). Only x and z change, so bodies cannot climb
/// onto each other; the rigid contacts of the same step (road, walls, hazards) act on the
/// result. Pairs are found through a uniform grid, so the work grows with the bodies and
/// their neighbours, not with the square of the bodies. Engine-internal: the PhysicsSystem
/// fills it before each step and writes positions and velocities back.
class SoftContactSolver {
public:
    /// Mass-weighted passes over the pairs per step, for positions and for velocities.
    static constexpr int ITERATIONS = 2;
    /// Pairs are watched while their gap is below this fraction of their contact distance.
    static constexpr float REACH = 0.5f;

    struct Body {
        Vector3 center{0.0f};    // world centre of the shape's bounds (in/out: x and z)
        Vector3 velocity{0.0f};  // world linear velocity (in/out: x and z)
        float radius = 0.0f;     // horizontal radius, > 0
        float halfHeight = 0.0f; // half of the vertical extent
        float inverseMass = 1.0f;
        // x the separation may not push it beyond; what it may not move sideways moves along z.
        float laneMin = -std::numeric_limits<float>::infinity();
        float laneMax = std::numeric_limits<float>::infinity();
        std::uint32_t group = 0;     // its layer bit
        std::uint32_t softMask = 0;  // layers it forms soft pairs with
        bool moved = false;          // out: Solve changed its centre
        bool changed = false;        // out: Solve changed its velocity
    };

    /// Drops the bodies (keeps the storage).
    void Clear() { _bodies.clear(); }
    void Add(const Body& body) { _bodies.push_back(body); }
    std::vector<Body>& Bodies() { return _bodies; }
    const std::vector<Body>& Bodies() const { return _bodies; }

    /// Separates the soft pairs and limits their closing speed for a step of dt seconds.
    void Solve(float dt);
    /// Near pairs found by the last Solve.
    std::size_t PairCount() const { return _links.size(); }

private:
    static constexpr std::uint32_t NO_CELL = 0xFFFFFFFFu;
    struct Cell {
        std::int32_t x, z;
        std::uint32_t first, count;  // its bodies in the cell order
        std::uint32_t where;         // its place in the dense grid or its slot in the table
    };
    struct Slotted {
        std::int32_t x = 0, z = 0;
        std::uint32_t cell = NO_CELL;  // NO_CELL: an empty slot
    };
    // What the pair search reads of a body, packed in the order of the cells.
    struct Probe {
        float x, z, y, halfHeight, radius, inverseMass;
        std::uint32_t group, softMask;
    };
    struct Pair {
        std::uint32_t inner, outer;  // inner: the one nearer its cluster's middle
        float nx = 0.0f, nz = 0.0f;  // from inner toward outer
        float gap = 0.0f;            // distance beyond contact, >= 0
        float impulse = 0.0f;        // accumulated over the velocity passes
    };
    struct Link {
        std::uint32_t inner, outer;
    };
    struct Rank {
        float key;
        std::uint32_t body;
    };
    // The passes work on the paired bodies only, by rank, so that a cluster's pairs meet
    // bodies next to each other in memory.
    struct Moving {
        float vx, vz, inverseMass;
        float lo, hi;  // the x velocities that keep it in its lane during the step
    };
    struct Placed {
        float x, z, radius, inverseMass, laneMin, laneMax;
    };

    void BuildGrid(float largest);
    std::uint32_t Slot(std::int32_t x, std::int32_t z) const;
    std::uint32_t Find(std::int32_t x, std::int32_t z) const;
    std::uint32_t Where(std::int32_t x, std::int32_t z) const;
    std::uint32_t& CellAt(std::uint32_t where);
    const Cell* Neighbour(std::int32_t x, std::int32_t z) const;
    void FindPairs();
    void TestNear(std::uint32_t k, std::uint32_t n);
    void OrderPairs();
    void SortRanks();
    std::uint32_t Root(std::uint32_t body);
    void Load(float dt);
    template <bool UNIT>
    static float Weight(float inverseMass);
    template <bool UNIT>
    void Passes();
    template <bool UNIT, bool INNER_FIXED, bool FORWARD>
    void SeparatePositions();
    template <bool UNIT, bool INNER_FIXED, bool FORWARD>
    void LimitVelocities();
    void Store();
    // The fixed direction of a pair on one spot comes from its bodies' indices.
    template <typename P>
    std::uint32_t Seed(const P& p) const { return _ranks[p.inner].body * 31u + _ranks[p.outer].body; }

    std::vector<Body> _bodies;
    std::vector<std::pair<std::int32_t, std::int32_t>> _cellKeys;  // per body: its cell's x and z
    std::vector<std::uint32_t> _cellOf;   // per body: its cell
    std::vector<std::uint32_t> _order;    // body indices grouped by cell
    std::vector<Probe> _probes;           // parallel to _order
    std::vector<Cell> _cells;             // in use, in order of first use
    bool _dense = false;                  // cells are found in _grid, else in _table
    std::vector<std::uint32_t> _grid;     // the bodies' bounds with a margin, row by row along z
    std::int32_t _gridX = 0, _gridZ = 0;
    std::uint32_t _gridWidth = 0;
    std::vector<Slotted> _table;          // open-addressed on (x, z), power-of-two size
    // The bodies of a cell and of its neighbours ahead (where they are in the cell order), with
    // their x, z and radius side by side for a test of four at once; room for four past the end.
    std::vector<std::uint32_t> _near;
    std::vector<float> _nearX, _nearZ, _nearRadius;
    std::vector<Link> _links;             // pairs found, by body index until ordered, then by rank
    std::vector<Link> _sortedLinks;
    std::vector<Pair> _pairs;             // parallel to the ordered links
    std::vector<Link> _close;             // pairs overlapping or nearly, for the position passes
    std::vector<std::uint32_t> _parent;   // union-find over bodies: clusters in contact
    std::vector<std::uint32_t> _seen;     // paired bodies in the order the pairs name them first
    std::vector<Vector3> _clusterSum;     // per cluster root: sum of centres (x, z), count (y)
    std::vector<Rank> _ranks;
    std::vector<std::uint32_t> _rankOf;
    std::vector<std::uint32_t> _bucket;
    std::vector<std::uint64_t> _sortKeys, _sortScratch;
    std::vector<Moving> _moving;          // by rank
    std::vector<Placed> _placed;          // by rank
    std::vector<std::uint8_t> _moved, _changed;  // by rank
    float _inverseCell = 1.0f;
    float _inverseDt = 1.0f;
    bool _unitMass = false;  // every paired body's inverse mass is 1
};

}  // namespace engine

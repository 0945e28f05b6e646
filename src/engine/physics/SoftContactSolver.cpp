#include "engine/physics/SoftContactSolver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
constexpr float MIN_RADIUS = 1e-4f;
constexpr float GOLDEN_ANGLE = 2.39996323f;
constexpr std::uint32_t NO_RANK = 0xFFFFFFFFu;
// Pairs whose gap is below this fraction of their contact distance take part in the position
// passes.
constexpr float CLOSE = 0.1f;

// Far-off bodies share clamped edge cells rather than overflowing the cell index.
std::int32_t CellIndex(float v) { return static_cast<std::int32_t>(std::floor(std::clamp(v, -1e9f, 1e9f))); }

bool Soft(const SoftContactSolver::Body& a, const SoftContactSolver::Body& b)
{
    return (a.softMask & b.group) != 0 && (b.softMask & a.group) != 0;
}
}  // namespace

void SoftContactSolver::Solve(float dt)
{
    _pairs.clear();
    if (_bodies.size() < 2 || !(dt > 0.0f)) return;
    for (Body& b : _bodies) {
        b.radius = std::max(b.radius, MIN_RADIUS);
        b.moved = b.changed = false;
    }
    BuildGrid();
    FindPairs();
    if (_pairs.empty()) return;
    OrderPairs();
    // Each pass type: mass-weighted passes first, alternating direction so that no side of a
    // cluster is favoured; then one pass from the middle of each cluster outward that changes
    // only the outer body of a pair. A packed crowd squeezed toward one point (every member
    // pulled to the same target) would otherwise need as many passes as it has rows to
    // carry the pressure out to its rim.
    PrepareVelocities();
    const float inverseDt = 1.0f / dt;
    for (int i = 0; i < ITERATIONS; ++i) LimitVelocities(i % 2 == 0, false, inverseDt);
    LimitVelocities(true, true, inverseDt);
    // Then what overlaps already is moved apart; pairs nearly touching are watched too, as the
    // moves may close them. A body moved far (a squeezed crowd coming apart) may now touch one
    // that is not listed; the next step finds that pair.
    _close.clear();
    for (const Pair& p : _pairs) {
        if (p.gap < CLOSE * (_bodies[p.inner].radius + _bodies[p.outer].radius)) _close.push_back(p);
    }
    if (_close.empty()) return;
    for (int i = 0; i < ITERATIONS; ++i) SeparatePositions(i % 2 == 0, false);
    SeparatePositions(true, true);
}

std::uint32_t SoftContactSolver::Slot(std::int32_t x, std::int32_t z) const
{
    const std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(z) * 0x85EBCA77u;
    return (h ^ (h >> 15)) & static_cast<std::uint32_t>(_table.size() - 1);
}

void SoftContactSolver::BuildGrid()
{
    float largest = 0.0f;
    for (const Body& b : _bodies) largest = std::max(largest, b.radius);
    // Cells as wide as the reach of the largest body: every near pair sits in the same or in
    // adjacent cells.
    _inverseCell = 1.0f / (2.0f * largest * (1.0f + REACH));

    std::size_t size = 16;
    while (size < 2 * _bodies.size()) size *= 2;
    if (_table.size() != size) _table.assign(size, Cell{});
    for (std::uint32_t s : _occupied) _table[s].count = 0;
    _occupied.clear();
    _cellOf.resize(_bodies.size());
    _order.resize(_bodies.size());

    const std::uint32_t mask = static_cast<std::uint32_t>(size - 1);
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        const std::int32_t x = CellIndex(_bodies[i].center.x * _inverseCell);
        const std::int32_t z = CellIndex(_bodies[i].center.z * _inverseCell);
        std::uint32_t s = Slot(x, z);
        while (_table[s].count != 0 && (_table[s].x != x || _table[s].z != z)) s = (s + 1) & mask;
        Cell& c = _table[s];
        if (c.count == 0) {
            c.x = x;
            c.z = z;
            _occupied.push_back(s);
        }
        ++c.count;
        _cellOf[i] = static_cast<std::int32_t>(s);
    }
    std::uint32_t next = 0;
    for (std::uint32_t s : _occupied) {
        _table[s].first = next;
        next += _table[s].count;
        _table[s].count = 0;  // refilled below
    }
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        Cell& c = _table[static_cast<std::size_t>(_cellOf[i])];
        _order[c.first + c.count++] = static_cast<std::uint32_t>(i);
    }
}

void SoftContactSolver::FindPairs()
{
    const std::uint32_t mask = static_cast<std::uint32_t>(_table.size() - 1);
    // Each cell meets itself and the four neighbours ahead of it, so each pair of cells
    // is visited once.
    static constexpr std::int32_t AHEAD[4][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}};
    for (std::uint32_t s : _occupied) {
        const Cell& cell = _table[s];
        const Cell* ahead[4];
        int found = 0;
        for (const auto& d : AHEAD) {
            const std::int32_t x = cell.x + d[0], z = cell.z + d[1];
            std::uint32_t n = Slot(x, z);
            while (_table[n].count != 0 && (_table[n].x != x || _table[n].z != z)) n = (n + 1) & mask;
            if (_table[n].count != 0) ahead[found++] = &_table[n];
        }
        for (std::uint32_t k = 0; k < cell.count; ++k) {
            const std::uint32_t a = _order[cell.first + k];
            TestCell(a, cell, k + 1);
            for (int i = 0; i < found; ++i) TestCell(a, *ahead[i], 0);
        }
    }
}

void SoftContactSolver::TestCell(std::uint32_t a, const Cell& cell, std::uint32_t from)
{
    const Body& ba = _bodies[a];
    const Vector3& pa = ba.center;
    for (std::uint32_t k = from; k < cell.count; ++k) {
        const std::uint32_t b = _order[cell.first + k];
        const Body& bb = _bodies[b];
        const Vector3& pb = bb.center;
        if (!Soft(ba, bb)) continue;
        if (std::fabs(pa.y - pb.y) >= ba.halfHeight + bb.halfHeight) continue;
        const float dx = pa.x - pb.x, dz = pa.z - pb.z;
        const float reach = (ba.radius + bb.radius) * (1.0f + REACH);
        if (dx * dx + dz * dz >= reach * reach) continue;
        if (ba.inverseMass + bb.inverseMass <= 0.0f) continue;
        _pairs.push_back({a, b});
    }
}

std::uint32_t SoftContactSolver::Root(std::uint32_t body)
{
    while (_parent[body] != body) {
        _parent[body] = _parent[_parent[body]];
        body = _parent[body];
    }
    return body;
}

void SoftContactSolver::OrderPairs()
{
    // Clusters of touching bodies, and the middle of each.
    const std::size_t n = _bodies.size();
    _parent.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) _parent[i] = i;
    for (const Pair& p : _pairs) {
        const std::uint32_t ra = Root(p.inner), rb = Root(p.outer);
        if (ra != rb) _parent[std::max(ra, rb)] = std::min(ra, rb);
    }
    _clusterSum.assign(n, Vector3(0.0f));
    _rankOf.assign(n, NO_RANK);
    _ranks.clear();
    for (const Pair& p : _pairs) {
        for (std::uint32_t b : {p.inner, p.outer}) {
            if (_rankOf[b] != NO_RANK) continue;
            _rankOf[b] = 0;
            Vector3& sum = _clusterSum[Root(b)];
            sum.x += _bodies[b].center.x;
            sum.z += _bodies[b].center.z;
            sum.y += 1.0f;
            _ranks.push_back({0.0f, b});
        }
    }
    for (Rank& r : _ranks) {
        const Vector3& sum = _clusterSum[Root(r.body)];
        const float dx = _bodies[r.body].center.x - sum.x / sum.y, dz = _bodies[r.body].center.z - sum.z / sum.y;
        r.key = dx * dx + dz * dz;
    }
    SortRanks();
    for (std::uint32_t i = 0; i < _ranks.size(); ++i) _rankOf[_ranks[i].body] = i;

    // Pairs by the rank of their inner body (a counting sort), inner bodies first.
    _bucket.assign(_ranks.size() + 1, 0);
    for (Pair& p : _pairs) {
        if (_rankOf[p.outer] < _rankOf[p.inner]) std::swap(p.inner, p.outer);
        ++_bucket[_rankOf[p.inner] + 1];
    }
    for (std::size_t i = 1; i < _bucket.size(); ++i) _bucket[i] += _bucket[i - 1];
    _sortedPairs.resize(_pairs.size());
    for (const Pair& p : _pairs) _sortedPairs[_bucket[_rankOf[p.inner]]++] = p;
    _pairs.swap(_sortedPairs);
}

// By key, then body: one 64-bit radix sort (keys are squared distances, >= 0, so their bits
// order as the floats do), eight passes of a byte, no comparisons.
void SoftContactSolver::SortRanks()
{
    const std::size_t n = _ranks.size();
    _sortKeys.resize(n);
    _sortScratch.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &_ranks[i].key, sizeof bits);
        _sortKeys[i] = (static_cast<std::uint64_t>(bits) << 32) | _ranks[i].body;
    }
    for (int shift = 0; shift < 64; shift += 8) {
        std::size_t count[257] = {};
        for (std::uint64_t k : _sortKeys) ++count[((k >> shift) & 0xFFu) + 1];
        if (std::find(count + 1, count + 257, n) != count + 257) continue;  // the same byte everywhere
        for (int i = 1; i < 257; ++i) count[i] += count[i - 1];
        for (std::uint64_t k : _sortKeys) _sortScratch[count[(k >> shift) & 0xFFu]++] = k;
        _sortKeys.swap(_sortScratch);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(_sortKeys[i] >> 32);
        std::memcpy(&_ranks[i].key, &bits, sizeof bits);
        _ranks[i].body = static_cast<std::uint32_t>(_sortKeys[i]);
    }
}

namespace {
// Unit direction from a to b in x/z and their distance; a fixed direction (by the pair) when
// they share a spot, so that runs repeat.
float Direction(const Vector3& a, const Vector3& b, std::uint32_t seed, float& nx, float& nz)
{
    nx = b.x - a.x;
    nz = b.z - a.z;
    const float d = std::sqrt(nx * nx + nz * nz);
    if (d > 1e-6f) {
        nx /= d;
        nz /= d;
        return d;
    }
    const float angle = GOLDEN_ANGLE * static_cast<float>(seed);
    nx = std::cos(angle);
    nz = std::sin(angle);
    return 0.0f;
}
}  // namespace

namespace {
// Adds delta to x, but where that would take x outward beyond [lo, hi] only up to the edge
// (nothing when x is beyond it already); returns the part held back.
float AddWithin(float& x, float delta, float lo, float hi)
{
    float next = x + delta;
    float held = 0.0f;
    if (delta > 0.0f && next > hi) {
        const float edge = std::max(hi, x);
        held = next - edge;
        next = edge;
    } else if (delta < 0.0f && next < lo) {
        const float edge = std::min(lo, x);
        held = edge - next;
        next = edge;
    }
    x = next;
    return held;
}

// Moves the centre within its lane; what it may not move sideways it moves along z, signed
// as mz (backward, -z, when mz is 0). A lane's crowd overflows along it, not over its edges.
void Shift(SoftContactSolver::Body& b, float mx, float mz)
{
    const float held = AddWithin(b.center.x, mx, b.laneMin, b.laneMax);
    b.center.z += mz + (mz > 0.0f ? held : -held);
}

// A velocity change within the lane: x may not leave it during the step. Nothing held back is
// turned along z: that would be speed out of nothing.
void Push(SoftContactSolver::Body& b, float jx, float jz, float dt)
{
    AddWithin(b.velocity.x, jx, (b.laneMin - b.center.x) / dt, (b.laneMax - b.center.x) / dt);
    b.velocity.z += jz;
}
}  // namespace

void SoftContactSolver::SeparatePositions(bool forward, bool innerFixed)
{
    const std::size_t n = _close.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Pair& p = _close[forward ? i : n - 1 - i];
        Body& a = _bodies[p.inner];
        Body& b = _bodies[p.outer];
        const float target = a.radius + b.radius;
        const float dx = b.center.x - a.center.x, dz = b.center.z - a.center.z;
        if (dx * dx + dz * dz >= target * target) continue;
        float nx, nz;
        const float dist = Direction(a.center, b.center, p.inner * 31u + p.outer, nx, nz);
        float wa = a.inverseMass, wb = b.inverseMass;
        if (innerFixed && wb > 0.0f) wa = 0.0f;
        const float push = (target - dist) / (wa + wb);
        Shift(a, -nx * push * wa, -nz * push * wa);
        Shift(b, nx * push * wb, nz * push * wb);
        a.moved = a.moved || wa > 0.0f;
        b.moved = b.moved || wb > 0.0f;
    }
}

void SoftContactSolver::PrepareVelocities()
{
    for (Pair& p : _pairs) {
        const Body& a = _bodies[p.inner];
        const Body& b = _bodies[p.outer];
        const float dist = Direction(a.center, b.center, p.inner * 31u + p.outer, p.nx, p.nz);
        p.gap = std::max(0.0f, dist - (a.radius + b.radius));
        p.impulse = 0.0f;
    }
}

void SoftContactSolver::LimitVelocities(bool forward, bool innerFixed, float inverseDt)
{
    const float dt = 1.0f / inverseDt;
    // Each pair may close at most its gap during the step: (vb - va) . n >= -gap / dt.
    const std::size_t n = _pairs.size();
    for (std::size_t i = 0; i < n; ++i) {
        Pair& p = _pairs[forward ? i : n - 1 - i];
        Body& a = _bodies[p.inner];
        Body& b = _bodies[p.outer];
        float wa = a.inverseMass, wb = b.inverseMass;
        if (innerFixed && wb > 0.0f) wa = 0.0f;
        const float closing = (b.velocity.x - a.velocity.x) * p.nx + (b.velocity.z - a.velocity.z) * p.nz;
        float j = (-p.gap * inverseDt - closing) / (wa + wb);
        if (innerFixed) {
            if (j <= 0.0f) continue;
        } else {
            // Accumulated and kept >= 0: a later pass may take back what an earlier one gave.
            const float total = std::max(0.0f, p.impulse + j);
            j = total - p.impulse;
            p.impulse = total;
            if (j == 0.0f) continue;
        }
        Push(a, -p.nx * j * wa, -p.nz * j * wa, dt);
        Push(b, p.nx * j * wb, p.nz * j * wb, dt);
        a.changed = a.changed || wa > 0.0f;
        b.changed = b.changed || wb > 0.0f;
    }
}

}  // namespace engine

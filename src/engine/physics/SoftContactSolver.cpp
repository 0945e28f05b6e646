#include "engine/physics/SoftContactSolver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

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
}  // namespace

void SoftContactSolver::Solve(float dt)
{
    _links.clear();
    if (_bodies.size() < 2 || !(dt > 0.0f)) return;
    float largest = 0.0f;
    for (Body& b : _bodies) {
        b.radius = std::max(b.radius, MIN_RADIUS);
        b.moved = b.changed = false;
        largest = std::max(largest, b.radius);
    }
    BuildGrid(largest);
    FindPairs();
    if (_links.empty()) return;
    OrderPairs();
    Load(dt);
    // Each pass type: mass-weighted passes first, alternating direction so that no side of a
    // cluster is favoured; then one pass from the middle of each cluster outward that changes
    // only the outer body of a pair. A packed crowd squeezed toward one point (every member
    // pulled to the same target) would otherwise need as many passes as it has rows to
    // carry the pressure out to its rim.
    if (_unitMass) {
        Passes<true>();
    } else {
        Passes<false>();
    }
    Store();
}

inline std::uint32_t SoftContactSolver::Slot(std::int32_t x, std::int32_t z) const
{
    const std::uint32_t h = static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(z) * 0x85EBCA77u;
    return (h ^ (h >> 15)) & static_cast<std::uint32_t>(_table.size() - 1);
}

// The slot of cell (x, z) in the table, or the empty slot where it would go.
inline std::uint32_t SoftContactSolver::Find(std::int32_t x, std::int32_t z) const
{
    const std::uint32_t mask = static_cast<std::uint32_t>(_table.size() - 1);
    std::uint32_t s = Slot(x, z);
    while (_table[s].cell != NO_CELL && (_table[s].x != x || _table[s].z != z)) s = (s + 1) & mask;
    return s;
}

// Where cell (x, z) is kept: its place in the dense grid, or its slot in the table.
inline std::uint32_t SoftContactSolver::Where(std::int32_t x, std::int32_t z) const
{
    if (!_dense) return Find(x, z);
    return static_cast<std::uint32_t>(z - _gridZ) * _gridWidth + static_cast<std::uint32_t>(x - _gridX);
}

inline std::uint32_t& SoftContactSolver::CellAt(std::uint32_t where)
{
    return _dense ? _grid[where] : _table[where].cell;
}

void SoftContactSolver::BuildGrid(float largest)
{
    const std::size_t n = _bodies.size();
    // Cells as wide as the reach of the largest body: every near pair sits in the same or in
    // adjacent cells.
    _inverseCell = 1.0f / (2.0f * largest * (1.0f + REACH));

    for (const Cell& c : _cells) CellAt(c.where) = NO_CELL;
    _cells.clear();
    _cellOf.resize(n);
    _order.resize(n);
    _probes.resize(n);
    _near.resize(n + 4);
    _nearX.resize(n + 4);
    _nearZ.resize(n + 4);
    _nearRadius.resize(n + 4);

    std::int32_t minX = std::numeric_limits<std::int32_t>::max(), maxX = std::numeric_limits<std::int32_t>::min();
    std::int32_t minZ = minX, maxZ = maxX;
    _cellKeys.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int32_t x = CellIndex(_bodies[i].center.x * _inverseCell);
        const std::int32_t z = CellIndex(_bodies[i].center.z * _inverseCell);
        _cellKeys[i] = {x, z};
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minZ = std::min(minZ, z);
        maxZ = std::max(maxZ, z);
    }
    // A crowd on a road fills most of its bounds: a dense grid with a margin for the
    // neighbours, cleared cell by cell after use. Bodies far apart share a hashed table.
    const std::int64_t width = static_cast<std::int64_t>(maxX) - minX + 3, height = static_cast<std::int64_t>(maxZ) - minZ + 3;
    _dense = width * height <= 4 * static_cast<std::int64_t>(n) + 64;
    if (_dense) {
        _gridX = minX - 1;
        _gridZ = minZ - 1;
        _gridWidth = static_cast<std::uint32_t>(width);
        if (_grid.size() < static_cast<std::size_t>(width * height)) _grid.resize(static_cast<std::size_t>(width * height), NO_CELL);
    } else {
        std::size_t size = 16;
        while (size < 2 * n) size *= 2;
        if (_table.size() != size) _table.assign(size, Slotted{});
    }
    for (std::size_t i = 0; i < n; ++i) {
        const auto [x, z] = _cellKeys[i];
        const std::uint32_t where = Where(x, z);
        std::uint32_t& id = CellAt(where);
        if (id == NO_CELL) {
            id = static_cast<std::uint32_t>(_cells.size());
            if (!_dense) {
                _table[where].x = x;
                _table[where].z = z;
            }
            _cells.push_back({x, z, 0, 0, where});
        }
        ++_cells[id].count;
        _cellOf[i] = id;
    }
    std::uint32_t next = 0;
    for (Cell& c : _cells) {
        c.first = next;
        next += c.count;
        c.count = 0;  // refilled below
    }
    for (std::size_t i = 0; i < n; ++i) {
        Cell& c = _cells[_cellOf[i]];
        const std::uint32_t at = c.first + c.count++;
        const Body& b = _bodies[i];
        _order[at] = static_cast<std::uint32_t>(i);
        _probes[at] = {b.center.x, b.center.z, b.center.y, b.halfHeight, b.radius, b.inverseMass, b.group, b.softMask};
    }
}

// The cell at (x, z), nullptr where there is none.
inline const SoftContactSolver::Cell* SoftContactSolver::Neighbour(std::int32_t x, std::int32_t z) const
{
    std::uint32_t id;
    if (_dense) {
        id = _grid[Where(x, z)];
    } else {
        id = _table[Find(x, z)].cell;
    }
    return id == NO_CELL ? nullptr : &_cells[id];
}

namespace {
// Bits 0-3: which of the four candidates at j are within reach of the one at k, exactly as
// the scalar test has it: !(distance² >= reach²).
std::uint32_t Within(const float* x, const float* z, const float* r, std::uint32_t k, std::uint32_t j)
{
#if defined(__SSE2__)
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(x + j), _mm_set1_ps(x[k]));
    const __m128 dz = _mm_sub_ps(_mm_loadu_ps(z + j), _mm_set1_ps(z[k]));
    const __m128 distanceSq = _mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dz, dz));
    const __m128 reach = _mm_mul_ps(_mm_add_ps(_mm_set1_ps(r[k]), _mm_loadu_ps(r + j)), _mm_set1_ps(1.0f + SoftContactSolver::REACH));
    return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_cmpnge_ps(distanceSq, _mm_mul_ps(reach, reach))));
#else
    std::uint32_t bits = 0;
    for (std::uint32_t i = 0; i < 4; ++i) {
        const float dx = x[j + i] - x[k], dz = z[j + i] - z[k];
        const float reach = (r[k] + r[j + i]) * (1.0f + SoftContactSolver::REACH);
        bits |= !(dx * dx + dz * dz >= reach * reach) ? 1u << i : 0u;
    }
    return bits;
#endif
}
}  // namespace

// Pairs of the k-th body of the run with those after it, four candidates at a time (most
// are out of reach).
inline void SoftContactSolver::TestNear(std::uint32_t k, std::uint32_t n)
{
    const Probe& pa = _probes[_near[k]];
    const std::uint32_t a = _order[_near[k]];
    for (std::uint32_t j = k + 1; j < n; j += 4) {
        std::uint32_t bits = Within(_nearX.data(), _nearZ.data(), _nearRadius.data(), k, j);
        if (n - j < 4) bits &= (1u << (n - j)) - 1u;
        while (bits != 0) {
            const std::uint32_t at = _near[j + static_cast<std::uint32_t>(std::countr_zero(bits))];
            bits &= bits - 1u;
            const Probe& pb = _probes[at];
            if (std::fabs(pa.y - pb.y) >= pa.halfHeight + pb.halfHeight) continue;
            if ((pa.softMask & pb.group) == 0 || (pb.softMask & pa.group) == 0) continue;
            if (pa.inverseMass + pb.inverseMass <= 0.0f) continue;
            _links.push_back({a, _order[at]});
        }
    }
}

void SoftContactSolver::FindPairs()
{
    // Each cell meets itself and the four neighbours ahead of it, so each pair of cells
    // is visited once. Their bodies are copied into one run, the cell's own first: a body
    // meets those after it in the run.
    static constexpr std::int32_t AHEAD[4][2] = {{1, -1}, {1, 0}, {1, 1}, {0, 1}};
    for (const Cell& cell : _cells) {
        std::uint32_t n = 0;
        const auto take = [&](const Cell& c) {
            for (std::uint32_t i = c.first; i < c.first + c.count; ++i, ++n) {
                _nearX[n] = _probes[i].x;
                _nearZ[n] = _probes[i].z;
                _nearRadius[n] = _probes[i].radius;
                _near[n] = i;
            }
        };
        take(cell);
        for (const auto& d : AHEAD) {
            if (const Cell* c = Neighbour(cell.x + d[0], cell.z + d[1])) take(*c);
        }
        for (std::uint32_t k = 0; k < cell.count; ++k) TestNear(k, n);
    }
}

inline std::uint32_t SoftContactSolver::Root(std::uint32_t body)
{
    while (_parent[body] != body) {
        _parent[body] = _parent[_parent[body]];
        body = _parent[body];
    }
    return body;
}

void SoftContactSolver::OrderPairs()
{
    // Clusters of touching bodies, and the middle of each. A union keeps the smaller root,
    // so every body's parent precedes it and one forward sweep leaves each on its root.
    const std::size_t n = _bodies.size();
    _parent.resize(n);
    for (std::uint32_t i = 0; i < n; ++i) _parent[i] = i;
    _rankOf.assign(n, NO_RANK);
    _seen.clear();
    for (const Link& p : _links) {
        for (std::uint32_t b : {p.inner, p.outer}) {
            if (_rankOf[b] != NO_RANK) continue;
            _rankOf[b] = 0;
            _seen.push_back(b);
        }
        const std::uint32_t ra = Root(p.inner), rb = Root(p.outer);
        if (ra != rb) _parent[std::max(ra, rb)] = std::min(ra, rb);
    }
    for (std::uint32_t i = 0; i < n; ++i) _parent[i] = _parent[_parent[i]];
    // Centres are summed in the order the pairs name the bodies first.
    _clusterSum.resize(n);
    for (std::uint32_t b : _seen) _clusterSum[_parent[b]] = Vector3(0.0f);
    for (std::uint32_t b : _seen) {
        Vector3& sum = _clusterSum[_parent[b]];
        sum.x += _bodies[b].center.x;
        sum.z += _bodies[b].center.z;
        sum.y += 1.0f;
    }
    _ranks.clear();
    for (std::uint32_t b = 0; b < n; ++b) {
        if (_rankOf[b] == NO_RANK) continue;
        const Vector3& sum = _clusterSum[_parent[b]];
        const float dx = _bodies[b].center.x - sum.x / sum.y, dz = _bodies[b].center.z - sum.z / sum.y;
        _ranks.push_back({dx * dx + dz * dz, b});
    }
    SortRanks();
    for (std::uint32_t i = 0; i < _ranks.size(); ++i) _rankOf[_ranks[i].body] = i;

    // Pairs by the rank of their inner body (a counting sort), inner bodies first; from here
    // on a pair names its bodies by rank.
    _bucket.assign(_ranks.size() + 1, 0);
    for (const Link& p : _links) ++_bucket[std::min(_rankOf[p.inner], _rankOf[p.outer]) + 1];
    for (std::size_t i = 1; i < _bucket.size(); ++i) _bucket[i] += _bucket[i - 1];
    _sortedLinks.resize(_links.size());
    for (const Link& p : _links) {
        const std::uint32_t a = _rankOf[p.inner], b = _rankOf[p.outer];
        _sortedLinks[_bucket[std::min(a, b)]++] = {std::min(a, b), std::max(a, b)};
    }
    _links.swap(_sortedLinks);
}

// By key, then body: the ranks come in body order and a stable radix sort on the key's bits
// (squared distances, >= 0, so their bits order as the floats do) keeps that order among
// equal keys. Four passes of a byte, no comparisons.
void SoftContactSolver::SortRanks()
{
    const std::size_t n = _ranks.size();
    _sortKeys.resize(n);
    _sortScratch.resize(n);
    constexpr int DIGITS = 4, BITS = 8, RADIX = 1 << BITS;
    std::uint32_t count[DIGITS][RADIX + 1] = {};
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &_ranks[i].key, sizeof bits);
        _sortKeys[i] = (static_cast<std::uint64_t>(bits) << 32) | _ranks[i].body;
        for (int d = 0; d < DIGITS; ++d) ++count[d][((bits >> (d * BITS)) & (RADIX - 1)) + 1];
    }
    for (int d = 0; d < DIGITS; ++d) {
        std::uint32_t* c = count[d];
        if (std::find(c + 1, c + RADIX + 1, n) != c + RADIX + 1) continue;  // the same digit everywhere
        for (int i = 1; i <= RADIX; ++i) c[i] += c[i - 1];
        const int shift = 32 + d * BITS;
        for (std::uint64_t k : _sortKeys) _sortScratch[c[(k >> shift) & (RADIX - 1)]++] = k;
        _sortKeys.swap(_sortScratch);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t bits = static_cast<std::uint32_t>(_sortKeys[i] >> 32);
        std::memcpy(&_ranks[i].key, &bits, sizeof bits);
        _ranks[i].body = static_cast<std::uint32_t>(_sortKeys[i]);
    }
}

namespace {
// Unit direction of the offset (nx, nz) and its length d; a fixed direction (by the pair)
// when they share a spot, so that runs repeat.
template <typename Seed>
float Direction(float d, const Seed& seed, float& nx, float& nz)
{
    if (d > 1e-6f) {
        nx /= d;
        nz /= d;
        return d;
    }
    const float angle = GOLDEN_ANGLE * static_cast<float>(seed());
    nx = std::cos(angle);
    nz = std::sin(angle);
    return 0.0f;
}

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
}  // namespace

// The paired bodies by rank, and each pair's direction and gap.
void SoftContactSolver::Load(float dt)
{
    _inverseDt = 1.0f / dt;
    const std::size_t n = _ranks.size();
    _moving.resize(n);
    _placed.resize(n);
    _moved.assign(n, 0);
    _changed.assign(n, 0);
    // A velocity change may not take x out of the lane during the step.
    const float stepDt = 1.0f / (1.0f / dt);
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        const std::uint32_t r = _rankOf[i];
        if (r == NO_RANK) continue;
        const Body& b = _bodies[i];
        _moving[r] = {b.velocity.x, b.velocity.z, b.inverseMass, (b.laneMin - b.center.x) / stepDt,
                      (b.laneMax - b.center.x) / stepDt};
        _placed[r] = {b.center.x, b.center.z, b.radius, b.inverseMass, b.laneMin, b.laneMax};
    }
    _unitMass = std::all_of(_placed.begin(), _placed.end(), [](const Placed& b) { return b.inverseMass == 1.0f; });
    _close.clear();
    const std::size_t m = _links.size();
    _pairs.resize(m);
    // Directions four pairs at a time: the square roots and divisions are most of the work,
    // and the packed ones round exactly as the single ones do.
    for (std::size_t i = 0; i < m; i += 4) {
        const std::size_t count = std::min<std::size_t>(4, m - i);
        alignas(16) float nx[4] = {}, nz[4] = {}, d[4], ux[4], uz[4];
        float contact[4];
        for (std::size_t k = 0; k < count; ++k) {
            const Placed& a = _placed[_links[i + k].inner];
            const Placed& b = _placed[_links[i + k].outer];
            nx[k] = b.x - a.x;
            nz[k] = b.z - a.z;
            contact[k] = a.radius + b.radius;
        }
#if defined(__SSE2__)
        const __m128 x = _mm_load_ps(nx), z = _mm_load_ps(nz);
        const __m128 length = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(z, z)));
        _mm_store_ps(d, length);
        _mm_store_ps(ux, _mm_div_ps(x, length));
        _mm_store_ps(uz, _mm_div_ps(z, length));
#else
        for (std::size_t k = 0; k < 4; ++k) {
            d[k] = std::sqrt(nx[k] * nx[k] + nz[k] * nz[k]);
            ux[k] = d[k] > 1e-6f ? nx[k] / d[k] : 0.0f;
            uz[k] = d[k] > 1e-6f ? nz[k] / d[k] : 0.0f;
        }
#endif
        for (std::size_t k = 0; k < count; ++k) {
            const Link& l = _links[i + k];
            Pair& p = _pairs[i + k];
            p.inner = l.inner;
            p.outer = l.outer;
            float dist = d[k];
            if (dist > 1e-6f) {
                p.nx = ux[k];
                p.nz = uz[k];
            } else {
                dist = Direction(dist, [&] { return Seed(l); }, p.nx, p.nz);
            }
            p.gap = std::max(0.0f, dist - contact[k]);
            p.impulse = 0.0f;
            if (p.gap < CLOSE * contact[k]) _close.push_back(l);
        }
    }
}

namespace {
// Moves the centre within its lane; what it may not move sideways it moves along z, signed
// as mz (backward, -z, when mz is 0). A lane's crowd overflows along it, not over its edges.
template <typename B>
void Shift(B& b, float mx, float mz)
{
    const float held = AddWithin(b.x, mx, b.laneMin, b.laneMax);
    b.z += mz + (mz > 0.0f ? held : -held);
}
}  // namespace

// A crowd's members all weigh the same: with both inverse masses 1 the weights fold away and
// the divisions by their sum become halvings (exact, so the results are the same bits).
template <bool UNIT>
float SoftContactSolver::Weight(float inverseMass)
{
    return UNIT ? 1.0f : inverseMass;
}

namespace {
// Mass-weighted passes alternating in direction, then one from the middle outward: pass(inner
// fixed, forward) with both as types, so that each kind of pass is its own loop.
template <typename P>
void Alternate(const P& pass)
{
    for (int i = 0; i < SoftContactSolver::ITERATIONS; ++i) {
        if (i % 2 == 0) {
            pass(std::false_type{}, std::true_type{});
        } else {
            pass(std::false_type{}, std::false_type{});
        }
    }
    pass(std::true_type{}, std::true_type{});
}
}  // namespace

template <bool UNIT>
void SoftContactSolver::Passes()
{
    Alternate([this](auto fixed, auto forward) { LimitVelocities<UNIT, decltype(fixed)::value, decltype(forward)::value>(); });
    // Then what overlaps already is moved apart; pairs nearly touching are watched too, as the
    // moves may close them. A body moved far (a squeezed crowd coming apart) may now touch one
    // that is not listed; the next step finds that pair.
    if (_close.empty()) return;
    Alternate([this](auto fixed, auto forward) { SeparatePositions<UNIT, decltype(fixed)::value, decltype(forward)::value>(); });
}

template <bool UNIT, bool INNER_FIXED, bool FORWARD>
void SoftContactSolver::SeparatePositions()
{
    const std::size_t n = _close.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Link& p = _close[FORWARD ? i : n - 1 - i];
        Placed& a = _placed[p.inner];
        Placed& b = _placed[p.outer];
        const float target = a.radius + b.radius;
        float nx = b.x - a.x, nz = b.z - a.z;
        const float distanceSq = nx * nx + nz * nz;
        if (distanceSq >= target * target) continue;
        const float dist = Direction(std::sqrt(distanceSq), [&] { return Seed(p); }, nx, nz);
        float wa = Weight<UNIT>(a.inverseMass), wb = Weight<UNIT>(b.inverseMass);
        if (INNER_FIXED && wb > 0.0f) wa = 0.0f;
        const float push = (target - dist) / (wa + wb);
        Shift(a, -nx * push * wa, -nz * push * wa);
        Shift(b, nx * push * wb, nz * push * wb);
        _moved[p.inner] = _moved[p.inner] || wa > 0.0f;
        _moved[p.outer] = _moved[p.outer] || wb > 0.0f;
    }
}

template <bool UNIT, bool INNER_FIXED, bool FORWARD>
void SoftContactSolver::LimitVelocities()
{
    // Each pair may close at most its gap during the step: (vb - va) . n >= -gap / dt.
    const float inverseDt = _inverseDt;
    const std::size_t n = _pairs.size();
    for (std::size_t i = 0; i < n; ++i) {
        Pair& p = _pairs[FORWARD ? i : n - 1 - i];
        Moving& a = _moving[p.inner];
        Moving& b = _moving[p.outer];
        float wa = Weight<UNIT>(a.inverseMass), wb = Weight<UNIT>(b.inverseMass);
        if (INNER_FIXED && wb > 0.0f) wa = 0.0f;
        const float closing = (b.vx - a.vx) * p.nx + (b.vz - a.vz) * p.nz;
        float j = (-p.gap * inverseDt - closing) / (wa + wb);
        if constexpr (INNER_FIXED) {
            if (j <= 0.0f) continue;
        } else {
            // Accumulated and kept >= 0: a later pass may take back what an earlier one gave.
            const float total = std::max(0.0f, p.impulse + j);
            j = total - p.impulse;
            p.impulse = total;
            if (j == 0.0f) continue;
        }
        // Nothing the lane holds back is turned along z: that would be speed out of nothing.
        AddWithin(a.vx, -p.nx * j * wa, a.lo, a.hi);
        a.vz += -p.nz * j * wa;
        AddWithin(b.vx, p.nx * j * wb, b.lo, b.hi);
        b.vz += p.nz * j * wb;
        _changed[p.inner] = _changed[p.inner] || wa > 0.0f;
        _changed[p.outer] = _changed[p.outer] || wb > 0.0f;
    }
}

void SoftContactSolver::Store()
{
    for (std::size_t i = 0; i < _bodies.size(); ++i) {
        const std::uint32_t r = _rankOf[i];
        if (r == NO_RANK) continue;
        Body& b = _bodies[i];
        b.center.x = _placed[r].x;
        b.center.z = _placed[r].z;
        b.velocity.x = _moving[r].vx;
        b.velocity.z = _moving[r].vz;
        b.moved = _moved[r] != 0;
        b.changed = _changed[r] != 0;
    }
}

}  // namespace engine

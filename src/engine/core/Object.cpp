/*
 * Gives objects their memory, identity and liveness record. Small blocks come from per-size free
 * lists that are refilled a chunk at a time, larger ones from the general heap. An object and its
 * LifeBlock are allocated separately, so the record can outlive the object while handles still
 * refer to it.
 */
#include "engine/core/Object.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/core/WorldInternal.h"

namespace engine {

namespace {
std::uint64_t g_nextInstanceId = 1;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Nested because a compiler without __has_feature could not parse both tests in one condition.
#define THRONG_OBJECT_POOL_OFF 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(THRONG_OBJECT_POOL_OFF)
constexpr bool POOLED = false;  // every object its own allocation, so misuse is caught
#else
constexpr bool POOLED = true;
#endif

// Free lists by size class over chunks carved in address order. The pool lives for the
// process (blocks may be freed at exit, after any World) and keeps what it was given.
class BlockPool {
public:
    static constexpr std::size_t GRAIN = 16;  // the heap's own alignment
    static constexpr std::size_t LARGEST = 2048;
    static constexpr std::size_t CHUNK = 64 * 1024;

    void* Allocate(std::size_t size)
    {
        if (!POOLED || size > LARGEST) return ::operator new(size);
        FreeBlock*& head = _free[ClassOf(size)];
        if (head == nullptr) Refill(ClassOf(size));
        FreeBlock* block = head;
        head = block->next;
        return block;
    }

    // The size must fall in the same class as at allocation, or the block joins the wrong list.
    // The most recently freed block is reused first.
    void Free(void* p, std::size_t size)
    {
        if (!POOLED || size > LARGEST) {
            ::operator delete(p);
            return;
        }
        auto* block = static_cast<FreeBlock*>(p);
        FreeBlock*& head = _free[ClassOf(size)];
        block->next = head;
        head = block;
    }

private:
    // Overlays the freed block's own bytes, so the lists need no extra memory.
    struct FreeBlock {
        FreeBlock* next;
    };

    // Rounds up to whole grains: 40 bytes give class 3, a 48-byte block. Size 0 counts as 1, so
    // class 0 stays unused.
    static std::size_t ClassOf(std::size_t size) { return (std::max<std::size_t>(size, 1) + GRAIN - 1) / GRAIN; }

    void Refill(std::size_t sizeClass)
    {
        const std::size_t bytes = sizeClass * GRAIN;
        const std::size_t count = std::max<std::size_t>(1, CHUNK / bytes);
        char* chunk = static_cast<char*>(::operator new(count * bytes));
        _chunks.push_back(chunk);
        // Pushed from last to first, so blocks are later handed out in ascending address order. A
        // 48-byte class gets 1365 of them per chunk.
        for (std::size_t i = count; i-- > 0;) Free(chunk + i * bytes, bytes);
    }

    FreeBlock* _free[LARGEST / GRAIN + 1] = {};
    std::vector<char*> _chunks;
};

BlockPool& Pool()
{
    static BlockPool* pool = new BlockPool();  // never destroyed, see above
    return *pool;
}
}  // namespace

void* Object::operator new(std::size_t size) { return Pool().Allocate(size); }
void Object::operator delete(void* p, std::size_t size) noexcept { Pool().Free(p, size); }

LifeBlock* LifeBlock::Make(Object* object) { return new (Pool().Allocate(sizeof(LifeBlock))) LifeBlock{object, 0}; }

void LifeBlock::Free(LifeBlock* block) { Pool().Free(block, sizeof(LifeBlock)); }

Object::Object() : _life(LifeBlock::Make(this)), _instanceId(g_nextInstanceId++) {}

Object::~Object()
{
    // Cleared first so that remaining handles read as empty; with handles left, the last one to
    // let go frees the block.
    _life->object = nullptr;
    if (_life->refs == 0) LifeBlock::Free(_life);
}

void Object::Destroy(Object* object, float delay)
{
    if (object == nullptr) return;
    // Only files a request; without a World nothing happens.
    if (World* world = World::Current()) WorldInternal::Lifecycle(*world).RequestDestroy(object, delay);
}

}  // namespace engine

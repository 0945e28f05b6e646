#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

/// Owns one subscription to an Event and removes it when it goes (destroyed, reset or
/// assigned over). Movable, not copyable. Either side may go first: an event that is
/// destroyed before its subscriptions leaves them inert, so a subscriber that outlives a
/// scene's objects (or a static event that outlives its subscribers) is safe both ways.
class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : _link(std::move(other._link)), _handle(std::exchange(other._handle, 0))
    {
    }
    Subscription& operator=(Subscription&& other) noexcept
    {
        if (this != &other) {
            Reset();
            _link = std::move(other._link);
            _handle = std::exchange(other._handle, 0);
        }
        return *this;
    }
    ~Subscription() { Reset(); }

    /// Removes the subscription now, if its event still exists.
    void Reset()
    {
        if (const std::shared_ptr<Link> link = _link.lock()) link->remove(link->event, _handle);
        _link.reset();
        _handle = 0;
    }

    /// True while the subscription is held and its event still exists.
    bool Active() const { return !_link.expired(); }

private:
    template <typename...>
    friend class Event;

    // One per event, shared with its subscriptions: the event's address and how to remove
    // a handle from it. It goes with the event, which expires every weak reference to it.
    struct Link {
        void* event = nullptr;
        void (*remove)(void* event, std::uint64_t handle) = nullptr;
    };

    Subscription(const std::shared_ptr<Link>& link, std::uint64_t handle) : _link(link), _handle(handle) {}

    std::weak_ptr<Link> _link;
    std::uint64_t _handle = 0;
};

/// Multicast event. Handlers run in subscription order. Subscribing during an invocation
/// takes effect from the next invocation; unsubscribing takes effect at once (a handler
/// removed by an earlier handler of the same invocation is not called).
template <typename... Args>
class Event {
public:
    using Handle = std::uint64_t;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    /// Subscribes obj->fn. Remove(obj, fn) removes exactly this subscription.
    template <class T, class R, class... P>
    void Add(T* obj, R (T::*fn)(P...)) { AddMember(obj, fn); }
    template <class T, class R, class... P>
    void Add(T* obj, R (T::*fn)(P...) const) { AddMember(obj, fn); }

    template <class T, class R, class... P>
    void Remove(T* obj, R (T::*fn)(P...)) { RemoveMember(obj, fn); }
    template <class T, class R, class... P>
    void Remove(T* obj, R (T::*fn)(P...) const) { RemoveMember(obj, fn); }

    /// Subscribes a free callable; the returned handle removes it.
    Handle Add(std::function<void(Args...)> fn)
    {
        Entry& e = NewEntry();
        e.handle = e.seq;
        e.call = std::move(fn);
        return e.handle;
    }

    /// Subscribes obj->fn or a free callable for as long as the returned Subscription lives.
    template <class T, class F>
    [[nodiscard]] Subscription Subscribe(T* obj, F fn)
    {
        // Called through the entry itself: no callable on the heap to make and free for
        // each of a crowd's subscriptions. Not a member subscription: Remove(obj, fn) and
        // RemoveAll(obj) leave it to its Subscription.
        Entry& e = NewEntry();
        e.handle = e.seq;
        BindMember(e, obj, fn);
        return Subscription(SharedLink(), e.handle);
    }
    [[nodiscard]] Subscription Subscribe(std::function<void(Args...)> fn)
    {
        return Subscription(SharedLink(), Add(std::move(fn)));
    }

    void Remove(Handle handle)
    {
        if (handle == 0) {  // no callable has it; the first member subscription does
            for (auto& e : _entries) {
                if (e->alive && e->handle == 0) {
                    Kill(*e);
                    return;
                }
            }
            return;
        }
        // Entries stay in seq order and a callable's handle is its seq: a binary search, so
        // that the many subscriptions of a crowd go in O(log n) each.
        const auto it = std::lower_bound(_entries.begin(), _entries.end(), handle,
                                         [](const std::unique_ptr<Entry>& e, Handle h) { return e->seq < h; });
        if (it != _entries.end() && (*it)->alive && (*it)->handle == handle) Kill(**it);
    }

    /// Removes every subscription made for obj, whatever the member function.
    void RemoveAll(const void* obj)
    {
        // Marked first and compacted after: compacting inside the loop would pull the list
        // from under it.
        bool any = false;
        for (auto& e : _entries) {
            if (e->alive && e->object == obj) {
                MarkDead(*e);
                any = true;
            }
        }
        if (any && _depth == 0) Compact();
    }

    void Invoke(Args... args)
    {
        const std::size_t count = _entries.size();
        ++_depth;
        for (std::size_t i = 0; i < count; ++i) {
            // Entries live on the heap and are freed only outside invocations, so a handler
            // may subscribe (reallocating the vector) or remove itself while it runs.
            Entry& e = *_entries[i];
            if (!e.alive) continue;
            if (e.thunk != nullptr) {
                e.thunk(e, args...);
            } else {
                e.call(args...);
            }
        }
        if (--_depth == 0 && _dead > 0) Compact();
    }

    bool HasSubscribers() const { return Count() > 0; }
    std::size_t Count() const { return _entries.size() - _dead; }

    void Clear()
    {
        for (auto& e : _entries) {
            if (e->alive) MarkDead(*e);
        }
        if (_depth == 0) Compact();
    }

private:
    static constexpr std::size_t KEY_SIZE = 16;

    struct Entry {
        const void* object = nullptr;  // set for member subscriptions (Add(obj, fn))
        unsigned char key[KEY_SIZE] = {};
        Handle handle = 0;  // 0 for member subscriptions, else seq
        Handle seq = 0;     // rises with every subscription
        bool alive = true;
        // A member function is called through thunk, on target with the function in key;
        // anything else through call.
        void (*thunk)(const Entry&, Args...) = nullptr;
        void* target = nullptr;
        std::function<void(Args...)> call;
    };
    // Below this many entries a removal compacts at once; above it, once the dead make up
    // half the list, so that removing many subscriptions one by one stays linear.
    static constexpr std::size_t COMPACT_AT_ONCE = 16;

    Entry& NewEntry()
    {
        auto e = std::make_unique<Entry>();
        e->seq = ++_nextSeq;
        _entries.push_back(std::move(e));
        return *_entries.back();
    }

    const std::shared_ptr<Subscription::Link>& SharedLink()
    {
        if (!_link) {
            _link = std::make_shared<Subscription::Link>();
            _link->event = this;
            _link->remove = [](void* event, std::uint64_t handle) { static_cast<Event*>(event)->Remove(handle); };
        }
        return _link;
    }

    template <class T, class F>
    static void BindMember(Entry& e, T* obj, F fn)
    {
        static_assert(sizeof(F) <= KEY_SIZE, "member function pointer too large for an event key");
        std::memcpy(e.key, &fn, sizeof(F));
        e.target = const_cast<void*>(static_cast<const void*>(obj));
        e.thunk = [](const Entry& self, Args... a) {
            F f;
            std::memcpy(&f, self.key, sizeof(F));
            (static_cast<T*>(self.target)->*f)(a...);
        };
    }

    template <class T, class F>
    void AddMember(T* obj, F fn)
    {
        Entry& e = NewEntry();
        e.object = obj;
        BindMember(e, obj, fn);
    }

    template <class T, class F>
    void RemoveMember(T* obj, F fn)
    {
        unsigned char key[KEY_SIZE] = {};
        std::memcpy(key, &fn, sizeof(F));
        for (auto& e : _entries) {
            if (e->alive && e->handle == 0 && e->object == obj && std::memcmp(e->key, key, KEY_SIZE) == 0) {
                Kill(*e);
                return;
            }
        }
    }

    void MarkDead(Entry& e)
    {
        e.alive = false;
        ++_dead;
    }

    void Kill(Entry& e)
    {
        MarkDead(e);
        if (_depth > 0) return;  // the handler may be running: it goes after the invocation
        if (_entries.size() <= COMPACT_AT_ONCE || 2 * _dead > _entries.size()) {
            Compact();
        } else {
            e.call = nullptr;  // what it holds goes now, as when it is compacted away
        }
    }

    void Compact()
    {
        std::erase_if(_entries, [](const std::unique_ptr<Entry>& e) { return !e->alive; });
        _dead = 0;
    }

    std::vector<std::unique_ptr<Entry>> _entries;
    std::shared_ptr<Subscription::Link> _link;
    Handle _nextSeq = 0;
    int _depth = 0;
    std::size_t _dead = 0;
};

}  // namespace engine

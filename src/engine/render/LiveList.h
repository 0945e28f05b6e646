#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// Registry of live engine components (enabled renderers, cameras, virtual cameras) kept
/// by a system. Each item holds its own index slot, so adding and removing are O(1) and
/// allocate only while the list grows past its largest size so far.
template <class T> class LiveList {
public:
    /// keepOrder: removal keeps the others in registration order (O(n)); otherwise the
    /// last item fills the gap.
    explicit LiveList(bool keepOrder = false) : _keepOrder(keepOrder) {}

    /// Adds item unless its slot says it is listed already.
    void Add(T* item, int& slot)
    {
        if (slot >= 0) return;
        slot = static_cast<int>(_items.size());
        _items.push_back(item);
        _slots.push_back(&slot);
    }
    /// Removes the item owning slot (no-op when slot < 0); false when it was not listed.
    bool Remove(int& slot)
    {
        if (slot < 0 || slot >= static_cast<int>(_items.size()) || _slots[static_cast<std::size_t>(slot)] != &slot) return false;
        const std::size_t i = static_cast<std::size_t>(slot);
        if (_keepOrder) {
            _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(i));
            _slots.erase(_slots.begin() + static_cast<std::ptrdiff_t>(i));
            for (std::size_t k = i; k < _slots.size(); ++k) *_slots[k] = static_cast<int>(k);
        } else {
            _items[i] = _items.back();
            _slots[i] = _slots.back();
            *_slots[i] = static_cast<int>(i);
            _items.pop_back();
            _slots.pop_back();
        }
        slot = -1;
        return true;
    }
    const std::vector<T*>& Items() const { return _items; }
    std::size_t Size() const { return _items.size(); }

private:
    bool _keepOrder;
    std::vector<T*> _items;
    std::vector<int*> _slots;
};

}  // namespace engine

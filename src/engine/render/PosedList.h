#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/InterpolatedPose.h"
#include "engine/render/LiveList.h"

namespace engine {

class Transform;

/// A LiveList of drawn components with their draw poses packed beside it, in the same order.
/// The passes around every fixed step then read the poses in sequence and the transforms,
/// never the components themselves (with a crowd, each component is a cache miss of its own).
template <class T> class PosedList {
public:
    struct Entry {
        const Transform* transform;
        InterpolatedPose pose;
    };

    /// Adds item (unless listed) with pose, a fresh one by default.
    void Add(T* item, int& slot, const InterpolatedPose& pose = InterpolatedPose{})
    {
        if (slot >= 0) return;
        _list.Add(item, slot);
        _entries.push_back(Entry{item->GetTransform(), pose});
    }
    /// Removes the item owning slot; its pose is copied to kept when given.
    void Remove(int& slot, InterpolatedPose* kept = nullptr)
    {
        const std::size_t i = static_cast<std::size_t>(slot);
        if (!_list.Remove(slot)) return;
        // The list filled the gap with its last item: the poses follow.
        if (kept != nullptr) *kept = _entries[i].pose;
        _entries[i] = _entries.back();
        _entries.pop_back();
    }
    const std::vector<T*>& Items() const { return _list.Items(); }
    std::vector<Entry>& Entries() { return _entries; }
    /// The pose of the item owning slot; nullptr when it is not listed.
    const InterpolatedPose* Pose(int slot) const
    {
        return slot >= 0 && static_cast<std::size_t>(slot) < _entries.size() ? &_entries[static_cast<std::size_t>(slot)].pose
                                                                              : nullptr;
    }

private:
    LiveList<T> _list;
    std::vector<Entry> _entries;
};

}  // namespace engine

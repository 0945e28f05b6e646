#pragma once

#include <any>
#include <typeinfo>

namespace Modules::UI {

/// Data handed to a panel when it is opened.
class IDataProvider {
public:
    virtual ~IDataProvider() = default;

    /// The provider's first value of exactly type T, or nullptr; valid while the provider lives.
    template <class T> const T* GetData() const
    {
        const std::any* value = FindData(typeid(T));
        return value ? std::any_cast<T>(value) : nullptr;
    }

protected:
    /// The first held value whose type is exactly type, or nullptr.
    virtual const std::any* FindData(const std::type_info& type) const = 0;
};

}  // namespace Modules::UI

/*
 * Looks data up by exact type in list order, so of two ints the first is found.
 */
#include "ui/manager/DataProvider.h"

namespace Modules::UI {

const std::any* DataProvider::FindData(const std::type_info& type) const
{
    for (const std::any& value : _data) {
        if (value.type() == type) return &value;
    }
    return nullptr;
}

}  // namespace Modules::UI

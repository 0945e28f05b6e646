#pragma once

#include <any>
#include <initializer_list>
#include <vector>

#include "ui/manager/IDataProvider.h"

namespace Modules::UI {

/// A fixed list of values of any types, given at construction.
class DataProvider final : public IDataProvider {
public:
    explicit DataProvider(std::vector<std::any> data) : _data(std::move(data)) {}
    DataProvider(std::initializer_list<std::any> data) : _data(data) {}

protected:
    const std::any* FindData(const std::type_info& type) const override;

private:
    const std::vector<std::any> _data;
};

}  // namespace Modules::UI

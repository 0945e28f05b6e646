#pragma once

#include <memory>

namespace Modules::UI {

class IDataProvider;

/// A panel component that takes the data its panel was opened with.
class IDataConsumer {
public:
    virtual ~IDataConsumer() = default;
    /// Called after the panel was activated, only when a provider was given.
    virtual void SetData(std::shared_ptr<IDataProvider> dataProvider) = 0;
};

}  // namespace Modules::UI

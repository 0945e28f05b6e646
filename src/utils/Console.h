#pragma once

#include <string_view>

#include "engine/core/Log.h"

namespace Brisklane {

/// Debug-only log printer: writes in development builds only, and only info and error lines.
class Console {
public:
    static void Print(std::string_view value, engine::LogType logType = engine::LogType::Info);
};

}  // namespace Brisklane

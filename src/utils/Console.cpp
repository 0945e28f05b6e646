/*
 * Forwards text to the engine log by its type, asking for the build flag on every call rather than
 * once.
 */
#include "utils/Console.h"

#include "engine/app/Application.h"

namespace Brisklane {

void Console::Print(std::string_view value, engine::LogType logType)
{
    if (!engine::Application::IsDevelopmentBuild()) return;
    if (logType == engine::LogType::Info) engine::Log::Info(value);
    else if (logType == engine::LogType::Error) engine::Log::Error(value);
}

}  // namespace Brisklane

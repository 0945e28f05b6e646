#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// The analytics SDK: events become JSON lines appended to a file in the data folder;
/// nothing leaves the machine. Events logged before Initialize() are kept in memory (up to
/// MAX_PENDING, later ones dropped) and written, in order, by Initialize(). Main thread only.
///
/// One line per event: {"event": name, "params": {key: value, ...}}; Initialize() itself
/// writes {"event": "initialize", "version": the application version}.
class Analytics {
public:
    using Params = std::vector<std::pair<std::string, std::string>>;

    static constexpr std::size_t MAX_PENDING = 64;
    static constexpr const char* FILE_NAME = "analytics.jsonl";

    Analytics() = delete;

    /// Switches the SDK on for the rest of the process; later calls do nothing.
    static void Initialize();
    /// True once Initialize() ran.
    static bool IsInitialized();
    /// Records one event; written at once when initialised, kept until then otherwise.
    static void LogEvent(std::string_view name, const Params& params = {});
    /// The file the events go to: Files::PersistentDataPath() + "/" + FILE_NAME.
    static std::string FilePath();
    /// Events waiting for Initialize().
    static std::size_t PendingCount();

    /// For tests: back to not initialised, nothing pending.
    static void ResetForTests();
};

}  // namespace engine

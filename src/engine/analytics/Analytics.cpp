/*
 * Turns events into JSON lines and appends them to a file, holding them in memory until Initialize
 * runs. LogEvent builds the line at once, so a queued event keeps the values it was logged with.
 * All calls share the one AnalyticsState behind State().
 */
#include "engine/analytics/Analytics.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/files/Files.h"

namespace engine {

namespace {
struct AnalyticsState {
    bool initialized = false;
    bool dropReported = false;
    std::vector<std::string> pending;
};

AnalyticsState& State()
{
    // Built on first use, so events can be logged even during static initialisation.
    static AnalyticsState state;
    return state;
}

// Opening the file per line keeps nothing open across a crash and costs little: events
// are a handful per session, never per frame.
void Append(const std::string& line)
{
    std::ofstream out(Analytics::FilePath(), std::ios::app | std::ios::binary);
    if (!out) {
        Log::Error("analytics: cannot append to " + Analytics::FilePath());
        return;
    }
    out << line << '\n';
}
}  // namespace

void Analytics::Initialize()
{
    AnalyticsState& s = State();
    if (s.initialized) return;
    s.initialized = true;
    // Written before the queue, so the initialize line precedes the events that were logged
    // earlier.
    Append(nlohmann::json{{"event", "initialize"}, {"version", Application::Version()}}.dump());
    for (const auto& line : s.pending) Append(line);
    s.pending.clear();
}

bool Analytics::IsInitialized() { return State().initialized; }

void Analytics::LogEvent(std::string_view name, const Params& params)
{
    nlohmann::json p = nlohmann::json::object();
    // A key given twice keeps its last value, and the JSON object writes its keys in sorted order,
    // not in the order of params.
    for (const auto& [key, value] : params) p[key] = value;
    // dump() throws on text that is not valid UTF-8, so names and values must be UTF-8.
    std::string line = nlohmann::json{{"event", std::string(name)}, {"params", std::move(p)}}.dump();
    AnalyticsState& s = State();
    if (s.initialized) {
        Append(line);
        return;
    }
    // With 64 events waiting the next one is dropped; the flag limits the warning to the first
    // drop.
    if (s.pending.size() >= MAX_PENDING) {
        if (!s.dropReported) Log::Warning("analytics: not initialised, dropping events beyond the first 64");
        s.dropReported = true;
        return;
    }
    s.pending.push_back(std::move(line));
}

std::string Analytics::FilePath() { return Files::PersistentDataPath() + "/" + FILE_NAME; }

std::size_t Analytics::PendingCount() { return State().pending.size(); }

void Analytics::ResetForTests() { State() = AnalyticsState{}; }

}  // namespace engine

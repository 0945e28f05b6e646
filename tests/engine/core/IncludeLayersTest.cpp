/*
 * Scans the engine's sources for quoted includes of other engine modules, builds a graph of
 * modules from them and fails for each edge whose target can lead back to its source.
 * ReadEngineIncludes builds the graph once, and the test then asks Reaches about every edge. Each
 * edge keeps the path of one file that causes it, so a failure names a place to look.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Module (src/engine/<module>) -> the modules it includes -> one file that does it.
using IncludeGraph = std::map<std::string, std::map<std::string, std::string>>;

IncludeGraph ReadEngineIncludes()
{
    const fs::path engine = fs::path(THRONG_SOURCE_DIR) / "src" / "engine";
    const std::regex include(R"(^\s*#\s*include\s+"engine/([a-z_]+)/)");
    IncludeGraph graph;
    for (const auto& entry : fs::recursive_directory_iterator(engine)) {
        if (!entry.is_regular_file()) continue;
        // The first part of the relative path is the module: core/World.h belongs to core.
        const std::string module = fs::relative(entry.path(), engine).begin()->string();
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line)) {
            // Leaving out includes within a module keeps self-edges away, which Reaches would
            // report at once.
            if (!std::regex_search(line, m, include) || m[1] == module) continue;
            graph[module].emplace(m[1], fs::relative(entry.path(), engine).string());
        }
    }
    return graph;
}

bool Reaches(const IncludeGraph& graph, const std::string& from, const std::string& to)
{
    // Without seen, a cycle that does not pass through the target would keep the loop running for
    // good.
    std::set<std::string> seen{from};
    std::vector<std::string> todo{from};
    while (!todo.empty()) {
        const std::string at = todo.back();
        todo.pop_back();
        if (at == to) return true;
        const auto it = graph.find(at);
        if (it == graph.end()) continue;
        for (const auto& [next, file] : it->second) {
            if (seen.insert(next).second) todo.push_back(next);
        }
    }
    return false;
}

}  // namespace

// The engine's modules form layers: when one includes another, nothing leads back, so each
// can be understood, built and tested over the ones below it.
TEST(EngineLayers, NoModuleIncludesItsWayBackToItself)
{
    const IncludeGraph graph = ReadEngineIncludes();
    ASSERT_GE(graph.size(), 10u) << "the scan found too few engine modules under " << THRONG_SOURCE_DIR;
    for (const auto& [from, targets] : graph) {
        for (const auto& [to, file] : targets) {
            EXPECT_FALSE(Reaches(graph, to, from))
                << from << " includes " << to << " (" << file << ") and " << to << " leads back to " << from;
        }
    }
}

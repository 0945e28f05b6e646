/*
 * Plays each level twice in child processes of this same program, once with the bot steering and
 * once with it idle, and turns what they print into a verdict. CheckLevels first loads the game
 * scene in its own process to count the authored levels. Worker threads then take numbered jobs
 * and call PlayOnce, which starts a child through Output and picks its run line out of the text
 * with ParseRunLine. The results vector is shared by the threads, so it is printed and judged only
 * after they have joined.
 */
#include "app/LevelCheck.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "app/Runner.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/files/Files.h"
#include "game/GameManager.h"

// The C library's environment list, handed to posix_spawn so that a child sees the same variables
// as this process.
extern char** environ;

namespace throng {

namespace {

// An idle win on levels 1 to 3 is no failure.
constexpr int FIRST_LEVEL_IDLE_MUST_LOSE = 4;
// 14400 frames, which is 240 s at 60 frames a second, so the bot's own end at 180 s comes first
// and this is only a backstop.
constexpr long long FRAME_LIMIT = 60LL * 240;  // a run the bot gives up on ends at 180 s anyway

// Linux's link to the running binary, so children start this same program whatever the working
// directory or argv[0]. Empty when the link cannot be read.
std::string SelfPath()
{
    std::error_code ec;
    const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

// A fresh, empty folder of its own under the temp folder; "" when none can be made.
std::string ScratchFolder()
{
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    std::string pattern = (ec ? std::filesystem::path("/tmp") : base).string() + "/throng-check-XXXXXX";
    // mkdtemp replaces the six X's in place, so after success pattern holds the real folder name.
    // It needs a writable buffer, hence data() on a non-const string.
    return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

// The number of authored levels: the game scene's pool, read by loading it once.
int AuthoredLevels(const Options& options)
{
    // Loading it must not touch the player's own data folder.
    const std::string scratch = ScratchFolder();
    if (scratch.empty()) return -1;
    engine::Files::SetPersistentDataPath(scratch);
    // Stays -1 when the scene does not load or has no GameManager; CheckLevels treats that like an
    // empty pool.
    int count = -1;
    {
        // The inner scope destroys the World before its data folder is removed below.
        engine::World world(options.seed);
        if (engine::SceneManager::LoadSceneNow(1) != nullptr) {
            if (const GameManager* gm = GameManager::Instance()) count = static_cast<int>(gm->PoolSize());
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    return count;
}

// Runs the program with args (no shell) and returns what it wrote to its standard output;
// its errors go nowhere.
std::string Output(const std::string& self, std::vector<std::string> args)
{
    // posix_spawn wants writable char pointers ending in a null. They point into args, which is
    // this function's own copy, so args must not change until the call is done.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these in the order added: the pipe's write end becomes its standard
    // output, then it drops the read end.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go before the loop below: while it is open, read never reports
    // end of file.
    close(out[1]);
    std::string text;
    // posix_spawn returns an error number, 0 on success. On failure there is no child to read or
    // wait for, and text stays empty.
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n = 0;
        while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
        int status = 0;
        // Waits only after the output is drained: a child with more to say than the pipe holds
        // would block in its write and never exit. The exit status is not used; the run line alone
        // decides.
        waitpid(pid, &status, 0);
    }
    close(out[0]);
    return text;
}

// Runs one headless autoplay run of level in a fresh data folder; the run line's fields.
void PlayOnce(const std::string& self, const Options& options, int level, bool idle, std::string& result,
              int& members, double& seconds)
{
    // Failure values first, so the early return below leaves a complete result.
    result = "error";
    members = 0;
    seconds = 0.0;
    const std::string dataDir = ScratchFolder();
    if (dataDir.empty()) return;
    std::vector<std::string> args = {self,      "--headless",    "--autoplay", "--runs", "1",
                                     "--level", std::to_string(level), "--seed", std::to_string(options.seed),
                                     "--data-dir", dataDir, "--frames", std::to_string(FRAME_LIMIT)};
    if (idle) args.push_back("--idle");
    if (!options.assetsDir.empty()) {
        args.push_back("--assets-dir");
        args.push_back(options.assetsDir);
    }
    const std::string text = Output(self, std::move(args));
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // Other output is skipped; the first run line with a result ends the search.
        if (ParseRunLine(line, result, members, seconds)) return;
    }
    // Reached when no run line came, for example because the child did not start and text is
    // empty.
    result = "error";
}

}  // namespace

// Splits the line at spaces and each field at its first '=', so "members=23" sets members to 23
// while unknown keys such as level are passed over. Only result is required: without members or
// seconds the caller's values stand, so they should be set beforehand.
bool ParseRunLine(const std::string& line, std::string& result, int& members, double& seconds)
{
    if (line.rfind("run=", 0) != 0) return false;
    std::istringstream fields(line);
    bool hasResult = false;
    for (std::string f; fields >> f;) {
        const auto eq = f.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = f.substr(0, eq), value = f.substr(eq + 1);
        if (key == "result") {
            result = value;
            hasResult = true;
        } else if (key == "members") {
            members = std::atoi(value.c_str());
        } else if (key == "seconds") {
            seconds = std::atof(value.c_str());
        }
    }
    return hasResult;
}

std::string LevelCheckLine(const LevelCheckResult& r)
{
    char line[200];
    std::snprintf(line, sizeof line, "level=%d bot=%s members=%d seconds=%.1f idle=%s", r.level, r.bot.c_str(), r.members,
                  r.seconds, r.idle.c_str());
    return line;
}

// Judges both runs independently, so one level can add two lines. For the bot anything but "win"
// fails, including "timeout" and "error".
std::vector<std::string> LevelCheckFailures(const std::vector<LevelCheckResult>& results)
{
    std::vector<std::string> failures;
    for (const LevelCheckResult& r : results) {
        if (r.bot != "win") failures.push_back("level " + std::to_string(r.level) + ": the bot did not win (" + r.bot + ")");
        if (r.level >= FIRST_LEVEL_IDLE_MUST_LOSE && r.idle == "win") {
            failures.push_back("level " + std::to_string(r.level) + ": a player who never steers wins it");
        }
    }
    return failures;
}

// Returns 0 when all levels pass, 1 when one fails, and 2 when the check could not be started.
int CheckLevels(const Options& options)
{
    const std::string self = SelfPath();
    if (self.empty()) {
        std::fprintf(stderr, "throng: --check-levels: cannot find the running program\n");
        return 2;
    }
    const int authored = AuthoredLevels(options);
    if (authored <= 0) {
        std::fprintf(stderr, "throng: --check-levels: the game scene's level pool cannot be read\n");
        return 2;
    }
    const int total = authored + options.generated;
    // Sized once before the threads start, because they hold references to its elements.
    std::vector<LevelCheckResult> results(static_cast<std::size_t>(total));
    // Two runs a level, each its own process: as many at once as the machine has cores.
    const int jobs = 2 * total;
    std::atomic<int> next{0};
    auto worker = [&] {
        // The atomic counter hands each job number out once. Jobs 12 and 13 both map to
        // results[6], level 7: the even one is the bot's run, the odd one the idle player's.
        for (int job = next++; job < jobs; job = next++) {
            LevelCheckResult& r = results[static_cast<std::size_t>(job / 2)];
            r.level = job / 2 + 1;
            if (job % 2 == 0) {
                PlayOnce(self, options, r.level, false, r.bot, r.members, r.seconds);
            } else {
                // Locals take the idle run's numbers, so the line keeps showing the bot's.
                int members = 0;
                double seconds = 0.0;
                PlayOnce(self, options, r.level, true, r.idle, members, seconds);
            }
        }
    };
    const auto started = std::chrono::steady_clock::now();
    // hardware_concurrency may return 0 when the count is unknown; at least one worker is needed.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned i = 0; i < std::min<unsigned>(cores, static_cast<unsigned>(jobs)); ++i) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // In level order, whatever order the runs ended in. Level lines go to standard output,
    // failures and the summary to standard error, so the two can be separated.
    for (const LevelCheckResult& r : results) std::printf("%s\n", LevelCheckLine(r).c_str());
    const std::vector<std::string> failures = LevelCheckFailures(results);
    for (const std::string& f : failures) std::fprintf(stderr, "throng: --check-levels: %s\n", f.c_str());
    std::fprintf(stderr, "throng: --check-levels: %d levels (%d authored, %d generated) in %.1f s, %s\n", total, authored,
                 options.generated, took, failures.empty() ? "all pass" : "FAILED");
    std::fflush(stdout);
    return failures.empty() ? 0 : 1;
}

}  // namespace throng

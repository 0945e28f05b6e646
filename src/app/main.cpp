/*
 * Turns the command line into one run of the game and its exit code. Bad arguments or a bad assets
 * folder end with 2 before the run begins. Help and version print to stdout and end with 0; past
 * these checks the code is whatever the run returns.
 */
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"
#include "engine/app/Application.h"
#include "engine/assets/Assets.h"
#include "engine/assets/AssetsFolder.h"

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    throng::Options options;
    std::string error;
    if (!throng::ParseOptions(args, options, error)) {
        std::fprintf(stderr, "throng: %s\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(throng::UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("throng %s\n", engine::Application::Version());
        return 0;
    }
    // A named assets folder that holds no assets is a plain mistake: say so before anything loads.
    const char* env = std::getenv("THRONG_ASSETS_DIR");
    // The option wins over the variable: when both are set, the variable is not checked, and
    // SetRoot is called for the option alone.
    if (!options.assetsDir.empty()) {
        if (!engine::AssetsFolder::Check(options.assetsDir, "--assets-dir", error)) {
            std::fprintf(stderr, "throng: %s\n", error.c_str());
            return 2;
        }
        engine::Assets::SetRoot(options.assetsDir);
    } else if (env != nullptr && *env != '\0' && !engine::AssetsFolder::Check(env, "THRONG_ASSETS_DIR", error)) {
        std::fprintf(stderr, "throng: %s\n", error.c_str());
        return 2;
    }
    return throng::Run(options);
}

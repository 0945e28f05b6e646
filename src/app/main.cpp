#include <cstdio>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Runner.h"
#include "engine/app/Application.h"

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
    return throng::Run(options);
}

// Feeds arbitrary command lines to the option parser: the input is split into arguments
// at NUL bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back() += static_cast<char>(data[i]);
    }
    throng::Options options;
    std::string error;
    (void)throng::ParseOptions(args, options, error);
    return 0;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

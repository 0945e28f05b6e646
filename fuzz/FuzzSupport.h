/*
 * Makes the folder on the first call; later calls return the same path.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// A private scratch folder per fuzzing process, removed at exit.
inline const std::filesystem::path& FuzzScratch()
{
    static const std::filesystem::path dir = [] {
        const auto d = std::filesystem::temp_directory_path() / ("throng-fuzz-" + std::to_string(::getpid()));
        // Process ids get reused, so a killed run may have left this folder behind.
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            // Builds the path again because dir, whose construction ends after this registration,
            // is destroyed before the handler runs.
            std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                            ("throng-fuzz-" + std::to_string(::getpid())),
                                        ec);
        });
        return d;
    }();
    return dir;
}

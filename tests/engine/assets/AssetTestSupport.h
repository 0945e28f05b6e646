/*
 * Builds a real folder of asset files for a test and points the process-wide asset root at it
 * while the object lives. Two of these alive at once would override each other's root.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>

#include "engine/assets/Assets.h"

// A throwaway assets folder for one test: files written from strings, root restored after.
class TempAssets {
public:
    explicit TempAssets(std::initializer_list<std::pair<const std::string, std::string>> files)
    {
        // The process id keeps test programs running side by side apart, and the counter separates
        // the folders made within one process.
        _dir = std::filesystem::temp_directory_path() /
               ("throng-assets-" + std::to_string(::getpid()) + "-" + std::to_string(++Counter()));
        for (const auto& [path, text] : files) Write(path, text);
        engine::Assets::SetRoot(_dir.string());
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;
    ~TempAssets()
    {
        engine::Assets::SetRoot("");
        // With an error_code, remove_all reports a failed delete here instead of throwing out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(_dir, ec);
    }
    void Write(const std::string& path, const std::string& text)
    {
        const auto full = _dir / path;
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full) << text;
    }

private:
    static int& Counter()
    {
        static int n = 0;
        return n;
    }
    std::filesystem::path _dir;
};

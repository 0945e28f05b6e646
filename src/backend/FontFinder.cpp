#include "backend/FontFinder.h"

#include <cstdlib>
#include <filesystem>

namespace throng::backend {

std::vector<std::string> FontFinder::SearchFolders()
{
    std::vector<std::string> folders;
    if (const char* dir = std::getenv("THRONG_FONT_DIR"); dir != nullptr && *dir != '\0') folders.emplace_back(dir);
    for (const char* d : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                          "/usr/share/fonts/truetype", "/usr/local/share/fonts", "/usr/share/fonts/dejavu-sans-fonts"}) {
        folders.emplace_back(d);
    }
    return folders;
}

bool FontFinder::Find(const std::string& fileName, const std::vector<std::string>& folders, std::string& path,
                      std::string& error)
{
    std::error_code ec;
    for (const std::string& folder : folders) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / fileName;
        if (std::filesystem::is_regular_file(candidate, ec)) {
            path = candidate.string();
            return true;
        }
    }
    std::string searched;
    for (const std::string& folder : folders) searched += (searched.empty() ? "" : ", ") + folder;
    error = "the font " + fileName + " (DejaVu Sans) was not found in " + (searched.empty() ? "no folder" : searched) +
            "; install the fonts-dejavu-core package or point THRONG_FONT_DIR at a folder holding it";
    return false;
}

}  // namespace throng::backend

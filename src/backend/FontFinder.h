#pragma once

#include <string>
#include <vector>

namespace throng::backend {

/// Finds the DejaVu Sans font files on the system (the fonts-dejavu-core package).
class FontFinder {
public:
    FontFinder() = delete;

    static constexpr const char* REGULAR = "DejaVuSans.ttf";
    static constexpr const char* BOLD = "DejaVuSans-Bold.ttf";

    /// Folders searched, in order: $THRONG_FONT_DIR when set, then the usual system places.
    static std::vector<std::string> SearchFolders();
    /// The first folder holding fileName. On failure returns false with a one-line error
    /// naming the file, the folders searched and the package to install.
    static bool Find(const std::string& fileName, const std::vector<std::string>& folders, std::string& path,
                     std::string& error);
};

}  // namespace throng::backend

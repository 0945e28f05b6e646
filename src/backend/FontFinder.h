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
    /// Whether the file at path is a TrueType font whose table directory lies inside the
    /// file and names the tables a font needs. The UI library asserts on a font it cannot
    /// read instead of reporting it, so every font is checked before it is handed over. On
    /// failure returns false with a one-line error naming the file and what is wrong.
    static bool CheckFontFile(const std::string& path, std::string& error);
    /// The same check on a font file's bytes (what is wrong goes into why).
    static bool CheckFontBytes(const std::string& bytes, std::string& why);
};

}  // namespace throng::backend

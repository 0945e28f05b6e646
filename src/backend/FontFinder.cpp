/*
 * Finds a font file by name in a list of folders and checks that its bytes hold together as a
 * TrueType font. Searching and checking are separate steps, so a caller finds the path first and
 * then has the file checked. Failures come back as false with a message that names the file and
 * says what to do about it; the structure is checked, not the glyph data.
 */
#include "backend/FontFinder.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "engine/files/RegularFile.h"

namespace throng::backend {

std::vector<std::string> FontFinder::SearchFolders()
{
    std::vector<std::string> folders;
    // The user's folder goes first, so its copy of a font wins over the system's. An empty
    // variable counts as unset.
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
    // With an error code, is_regular_file returns false for a missing or unreadable folder instead
    // of throwing, so the search goes on to the next. The file must lie directly in a folder;
    // subfolders are not searched.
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

namespace {

// Reads four bytes, highest first. The casts matter where char is signed: a byte of 0xFF would
// otherwise widen to 0xFFFFFFFF and swamp the others. There is no bounds check, so the caller must
// know that at + 4 is within the string.
std::uint32_t Be32(const std::string& b, std::size_t at)
{
    return (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) << 24) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 16) |
           (static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 8) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3]));
}

}  // namespace

// The phrases put in why start with a verb, because CheckFontFile sets them right after the path.
bool FontFinder::CheckFontBytes(const std::string& bytes, std::string& why)
{
    // The offset table (12 bytes) and 16-byte table records; every table must lie inside.
    if (bytes.size() < 12) {
        why = bytes.empty() ? "is empty" : "is too short to be a font";
        return false;
    }
    const std::uint32_t version = Be32(bytes, 0);
    if (version != 0x00010000u && version != 0x74727565u /* 'true' */) {
        why = "is not a TrueType font";
        return false;
    }
    const std::size_t tables = (static_cast<unsigned char>(bytes[4]) << 8) | static_cast<unsigned char>(bytes[5]);
    // With bytes 00 11 there are 17 tables, and the directory ends at 12 + 17 * 16 = 284. A
    // shorter file is refused here, which keeps the record reads in the loop within the string.
    if (tables == 0 || 12 + tables * 16 > bytes.size()) {
        why = "has a damaged table directory";
        return false;
    }
    constexpr std::array<const char*, 7> NEEDED = {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"};
    std::size_t found = 0;
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = 12 + i * 16;
        // 64 bits, so the sum below cannot wrap: in 32 bits 0xFFFFFFF0 + 0x20 would give 0x10 and
        // pass as inside the file.
        const std::uint64_t offset = Be32(bytes, record + 8);
        const std::uint64_t length = Be32(bytes, record + 12);
        if (offset + length > bytes.size()) {
            why = "has the table \"" + bytes.substr(record, 4) + "\" outside the file (cut short?)";
            return false;
        }
        for (const char* tag : NEEDED) found += bytes.compare(record, 4, tag) == 0 ? 1 : 0;
    }
    if (found < NEEDED.size()) {
        why = "lacks tables a font needs";
        return false;
    }
    return true;
}

bool FontFinder::CheckFontFile(const std::string& path, std::string& error)
{
    std::string bytes;
    std::string why;
    // The byte check runs only after a successful read, and error is left alone when both succeed.
    if (engine::ReadRegularFile(path, bytes, why) && CheckFontBytes(bytes, why)) return true;
    error = "the font file " + path + " " + why + "; reinstall the fonts-dejavu-core package or point THRONG_FONT_DIR at a folder with good copies";
    return false;
}

}  // namespace throng::backend

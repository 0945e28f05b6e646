#pragma once

#include <string>
#include <string_view>

namespace engine {

/// File-system access for saved data. All paths are plain UTF-8 strings; main thread only.
class Files {
public:
    /// Folder for the player's saved data, without a trailing slash, created on first use.
    /// Chosen in this order: the folder given to SetPersistentDataPath (the --data-dir
    /// option), $THRONG_DATA_DIR, $XDG_DATA_HOME/throng, $HOME/.local/share/throng.
    static std::string PersistentDataPath();
    /// Overrides the data folder for the rest of the process; an empty string clears it.
    static void SetPersistentDataPath(std::string dir);

    /// True when path names an existing file or folder.
    static bool Exists(const std::string& path);
    /// Removes the file at path. True when a file was removed; false when there was none
    /// or it could not be removed (the latter is logged as an error).
    static bool Delete(const std::string& path);
    /// Reads the whole file into out. False (out cleared) when it cannot be read.
    static bool ReadAll(const std::string& path, std::string& out);
    /// Replaces the file at path with bytes so that a crash at any moment leaves either the
    /// old or the new content, never a mix. The folder must exist. False (and an error line)
    /// on failure, in which case the old file is untouched.
    static bool AtomicReplace(const std::string& path, std::string_view bytes);
};

}  // namespace engine

// The one way the game reads a file: a regular file only, opened without waiting, and never
// more than a cap chosen by what the file is meant to hold, whatever it claims to be. A
// directory, FIFO, device or dangling link in an asset's place is as good as missing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// What a file is read as; each kind has its own cap (fileCap).
enum class FileKind {
    /// A picture: PNG, JPEG or TIFF, up to an uncompressed 4096 × 4096 and some.
    Picture,
    /// A sound effect or a piece of music.
    Sound,
    /// A TrueType font.
    Font,
    /// A text format: skeleton JSON, atlas, bitmap font, particle plist, manifest, script.
    Text,
};

/// The largest file of `kind` read, in bytes.
std::size_t fileCap(FileKind kind);

enum class ReadOutcome {
    Read,
    /// Nothing there, or not a regular file (a directory, FIFO, device, dangling link).
    Missing,
    /// A regular file larger than the cap: nothing of it is read beyond the cap.
    TooLarge,
    /// A regular file whose reading failed.
    Unreadable,
};

/// Reads all of `path` into `bytes` (replacing them) when it is a regular file of at most
/// `cap` bytes; `bytes` is left empty otherwise. Never blocks on a FIFO and never throws.
ReadOutcome readBoundedFile(const std::string& path, std::size_t cap, std::string& bytes);
ReadOutcome readBoundedFile(const std::string& path, std::size_t cap,
                            std::vector<std::uint8_t>& bytes);

/// The file's bytes; false when it is missing, not a regular file, unreadable or larger than
/// the cap of `kind` (that last logged once, with the sizes).
bool readWholeFile(const std::string& path, std::string& bytes, FileKind kind = FileKind::Text);
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, FileKind kind);

/// True when `path` is a regular file of 1 … cap-of-`kind` bytes (checked without reading it).
bool isReadableFile(const std::string& path, FileKind kind);

/// What tells one version of a file from another without reading it: a file replaced, written
/// to or turned into another kind of file (a directory, a link elsewhere) has another stamp.
struct FileStamp {
    std::uint64_t device = 0, inode = 0, mode = 0;
    std::int64_t size = 0, modified = 0, changed = 0; // times in nanoseconds
    bool operator==(const FileStamp& other) const;
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
/// The stamp of what `path` names (links followed); false when there is nothing there.
bool stampFile(const std::string& path, FileStamp& stamp);

/// Writes `size` bytes as the whole of `path` (created or truncated). False when any of it
/// could not be written (a full disk, a device that refuses it); the cut-short file is then
/// removed.
bool writeWholeFile(const std::string& path, const void* data, std::size_t size);

} // namespace engine

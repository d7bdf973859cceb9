// Bounded reading of regular files. The size fstat gives is only a first guess (a file may
// grow while it is read, and a device claims none), so reading stops one byte past the cap.
#include "engine/Files.h"

#include "engine/Log.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {
namespace {

const char* kindName(FileKind kind) {
    switch (kind) {
    case FileKind::Picture:
        return "picture";
    case FileKind::Sound:
        return "sound";
    case FileKind::Font:
        return "font";
    case FileKind::Text:
        break;
    }
    return "text";
}

// The open descriptor of a regular file, or -1. O_NONBLOCK keeps a FIFO from holding the open
// until a writer comes; it changes nothing for a regular file.
int openRegular(const std::string& path, struct stat& info) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

template <class Bytes>
ReadOutcome readInto(const std::string& path, std::size_t cap, Bytes& bytes) {
    bytes.clear();
    struct stat info {};
    const int fd = openRegular(path, info);
    if (fd < 0)
        return ReadOutcome::Missing;
    if (info.st_size < 0 || std::uint64_t(info.st_size) > cap) {
        ::close(fd);
        return ReadOutcome::TooLarge;
    }
    // Room for what fstat says and one byte more, to see a file that grew past the cap.
    std::size_t filled = 0;
    bytes.resize(std::size_t(info.st_size) + 1);
    ReadOutcome outcome = ReadOutcome::Read;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > cap) {
                outcome = ReadOutcome::TooLarge;
                break;
            }
            bytes.resize(std::min(cap + 1, filled * 2 + 4096));
        }
        const ssize_t n = ::read(fd, &bytes[filled], bytes.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            outcome = ReadOutcome::Unreadable;
            break;
        }
        if (n == 0)
            break;
        filled += std::size_t(n);
    }
    ::close(fd);
    if (filled > cap)
        outcome = ReadOutcome::TooLarge;
    bytes.resize(outcome == ReadOutcome::Read ? filled : 0);
    bytes.shrink_to_fit();
    return outcome;
}

template <class Bytes> bool readWhole(const std::string& path, Bytes& bytes, FileKind kind) {
    const ReadOutcome outcome = readBoundedFile(path, fileCap(kind), bytes);
    if (outcome == ReadOutcome::TooLarge)
        logOnce("too-large:" + path,
                "warning: \"%s\" is larger than the %zu MiB a %s file may be; it is treated as "
                "missing",
                path.c_str(), fileCap(kind) >> 20, kindName(kind));
    return outcome == ReadOutcome::Read;
}

} // namespace

std::size_t fileCap(FileKind kind) {
    switch (kind) {
    case FileKind::Picture:
        return std::size_t(80) << 20; // 4096 × 4096 RGBA stored uncompressed is 64 MiB
    case FileKind::Sound:
        return std::size_t(64) << 20; // over an hour of music at 128 kbit/s
    case FileKind::Font:
        return std::size_t(32) << 20; // a font with every script of the world
    case FileKind::Text:
        break;
    }
    return std::size_t(16) << 20; // a particle plist with its picture inside
}

ReadOutcome readBoundedFile(const std::string& path, std::size_t cap, std::string& bytes) {
    return readInto(path, cap, bytes);
}

ReadOutcome readBoundedFile(const std::string& path, std::size_t cap,
                            std::vector<std::uint8_t>& bytes) {
    return readInto(path, cap, bytes);
}

bool readWholeFile(const std::string& path, std::string& bytes, FileKind kind) {
    return readWhole(path, bytes, kind);
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, FileKind kind) {
    return readWhole(path, bytes, kind);
}

bool isReadableFile(const std::string& path, FileKind kind) {
    struct stat info {};
    const int fd = openRegular(path, info);
    if (fd < 0)
        return false;
    ::close(fd);
    return info.st_size > 0 && std::uint64_t(info.st_size) <= fileCap(kind);
}

bool FileStamp::operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && mode == other.mode &&
           size == other.size && modified == other.modified && changed == other.changed;
}

bool stampFile(const std::string& path, FileStamp& stamp) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return false;
    const auto nanoseconds = [](const struct timespec& time) {
        return std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    stamp.device = std::uint64_t(info.st_dev);
    stamp.inode = std::uint64_t(info.st_ino);
    stamp.mode = std::uint64_t(info.st_mode);
    stamp.size = std::int64_t(info.st_size);
    stamp.modified = nanoseconds(info.st_mtim);
    stamp.changed = nanoseconds(info.st_ctim);
    return true;
}

bool writeWholeFile(const std::string& path, const void* data, std::size_t size) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const char* bytes = static_cast<const char*>(data);
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += std::size_t(n);
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    const bool ok = ::close(fd) == 0 && written == size;
    if (!ok && regular)
        ::unlink(path.c_str());
    return ok;
}

} // namespace engine

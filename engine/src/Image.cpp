// CPU pictures and the picture cache; decoding and encoding go through SDL2_image.
#include "engine/Image.h"

#include "ImageHeader.h"
#include "ReadFile.h"
#include "Threads.h"
#include "engine/Assets.h"
#include "engine/Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>

#ifdef __linux__
#include <sched.h>
#endif

namespace engine {

namespace {
std::uint64_t nextImageIdentity() {
    // Counting starts at 1, so 0 is not handed out to a picture. Relaxed order is enough: the
    // numbers need to differ, and no other data is published through them.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}
} // namespace

ImageIdentity::ImageIdentity()
    : value_(nextImageIdentity()), alive_(std::make_shared<const char>()) {}
// A copy gets an identity of its own, since its pixels can change independently of the original's.
ImageIdentity::ImageIdentity(const ImageIdentity&) : ImageIdentity() {}
// Assignment brings in other pixels, so the old identity must not go on standing for them.
// Replacing alive_ also drops this object's hold on the old token.
ImageIdentity& ImageIdentity::operator=(const ImageIdentity&) {
    value_ = nextImageIdentity();
    alive_ = std::make_shared<const char>();
    return *this;
}

// Coordinates are those of the whole picture even when just a box of it is stored. With a stored
// box at (10, 20) of 5 x 5, texel (11, 21) lies at byte (1 * 5 + 1) * 4 = 24. Null means outside
// the box or too few bytes in rgba, and callers take it as transparent.
const std::uint8_t* Image::texel(int x, int y) const {
    const PixelBox box = stored();
    if (x < box.x || y < box.y || x >= box.x + box.width || y >= box.y + box.height ||
        rgba.size() < static_cast<size_t>(box.width) * box.height * 4)
        return nullptr;
    return &rgba[(static_cast<size_t>(y - box.y) * box.width + (x - box.x)) * 4];
}

std::uint32_t Image::pixel(int x, int y) const {
    const std::uint8_t* p = texel(x, y);
    if (!p)
        return 0;
    // Red goes into the highest byte and alpha into the lowest: 255, 0, 0, 128 gives 0xFF000080.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

std::uint8_t Image::alpha(int x, int y) const {
    const std::uint8_t* p = texel(x, y);
    return p ? p[3] : 0;
}

namespace {

// The largest box of opaque texels over a run of the bands lo…hi (exclusive), each band the
// columns opaque in all its rows; then, `depth` permitting, the largest above and below it.
void addOpaqueBoxes(const std::vector<Coverage::Span>& bands, int lo, int hi, int height, int depth,
                    std::vector<PixelBox>& boxes) {
    std::int64_t bestArea = 0;
    int bestFirst = 0, bestLast = 0;
    PixelBox best;
    for (int first = lo; first < hi; ++first) {
        int left = bands[size_t(first)].first, right = bands[size_t(first)].last;
        // Adding bands can only narrow the common columns, so the search from this first band ends
        // once none are left.
        for (int last = first; last < hi && right > left; ++last) {
            left = std::max(left, bands[size_t(last)].first);
            right = std::min(right, bands[size_t(last)].last);
            const int top = first * Coverage::kBandRows;
            // The last band may have fewer rows than the others, so its bottom is cut at the
            // picture's height.
            const int bottom = std::min((last + 1) * Coverage::kBandRows, height);
            const std::int64_t area = std::int64_t(std::max(right - left, 0)) * (bottom - top);
            if (area > bestArea) {
                bestArea = area;
                best = {left, top, right - left, bottom - top};
                bestFirst = first;
                bestLast = last;
            }
        }
    }
    // Reached with zero area when the range is empty or no band has opaque columns; this also ends
    // the recursion early.
    if (bestArea == 0)
        return;
    boxes.push_back(best);
    if (depth > 0) {
        // The remaining bands are searched on either side of the chosen run, so the boxes never
        // overlap. Called with depth 1, this gives at most three boxes.
        addOpaqueBoxes(bands, lo, bestFirst, height, depth - 1, boxes);
        addOpaqueBoxes(bands, bestLast + 1, hi, height, depth - 1, boxes);
    }
}

} // namespace

// The margin is cut at the picture's edges. For a visible box at (0, 5) of 10 x 10 in a picture of
// 12 x 20 the result starts at (0, 4) and measures 11 x 12: there is no column to the left of 0 to
// add.
PixelBox visibleAndATexelRound(const Coverage& coverage, int width, int height) {
    const PixelBox& v = coverage.visible;
    if (v.empty())
        return {};
    const int left = std::max(v.x - 1, 0), top = std::max(v.y - 1, 0);
    return {left, top, std::min(v.x + v.width + 1, width) - left,
            std::min(v.y + v.height + 1, height) - top};
}

void measureCoverage(Image& image) {
    Coverage coverage;
    coverage.image = image.identity.value();
    coverage.revision = image.revision;
    const int width = std::max(image.width, 0), height = std::max(image.height, 0);
    const PixelBox stored = image.stored();
    if (image.rgba.size() < static_cast<size_t>(stored.width) * stored.height * 4) {
        image.coverage = coverage;
        return;
    }
    // The visible columns of each row; first > last for a row with none. And each row's
    // longest run of opaque texels (first…last exclusive), for big pictures.
    std::vector<Coverage::Span> rows(static_cast<size_t>(height), {width, -1});
    const bool big = std::int64_t(width) * height >= Coverage::kOpaqueArea;
    std::vector<Coverage::Span> opaqueRuns(big ? static_cast<size_t>(height) : 0);
    // Texels outside the stored box are transparent.
    const bool whole = width > 0 && height > 0 && stored.width == width && stored.height == height;
    bool opaque = whole, uniform = whole;
    const std::uint8_t* first = image.rgba.data();
    int top = -1, bottom = -1, left = width, right = -1;
    for (int y = stored.y; y < stored.y + stored.height; ++y) {
        const std::uint8_t* row =
            &image.rgba[static_cast<size_t>(y - stored.y) * stored.width * 4] - stored.x * 4;
        Coverage::Span& span = rows[static_cast<size_t>(y)];
        int runStart = stored.x;
        for (int x = stored.x; x < stored.x + stored.width; ++x) {
            const std::uint8_t a = row[x * 4 + 3];
            opaque = opaque && a == 255;
            uniform = uniform && std::memcmp(row + x * 4, first, 4) == 0;
            if (a != 0) {
                span.first = std::min(span.first, x);
                span.last = x;
            }
            if (big && a != 255)
                runStart = x + 1;
            else if (big &&
                     x + 1 - runStart > opaqueRuns[size_t(y)].last - opaqueRuns[size_t(y)].first)
                opaqueRuns[size_t(y)] = {runStart, x + 1};
        }
        if (span.last < 0)
            continue;
        top = top < 0 ? y : top;
        bottom = y;
        left = std::min(left, span.first);
        right = std::max(right, span.last);
    }
    coverage.opaque = opaque;
    if (uniform)
        coverage.uniform = std::array<std::uint8_t, 4>{first[0], first[1], first[2], first[3]};
    if (top >= 0)
        coverage.visible = {left, top, right - left + 1, bottom - top + 1};
    if (height >= 2 * Coverage::kBandRows && top >= 0) {
        std::int64_t bandedArea = 0;
        for (int from = 0; from < height; from += Coverage::kBandRows) {
            int first = width, last = -1;
            const int to = std::min(from + Coverage::kBandRows, height);
            for (int y = std::max(from - 1, 0); y < std::min(to + 1, height); ++y) {
                first = std::min(first, rows[static_cast<size_t>(y)].first);
                last = std::max(last, rows[static_cast<size_t>(y)].last);
            }
            Coverage::Span band;
            if (last >= 0)
                band = {std::max(first - 1, 0), std::min(last + 2, width)};
            bandedArea += std::int64_t(band.last - band.first) * (to - from);
            coverage.bands.push_back(band);
        }
        // Bands pay for their extra quads only where they leave out a good part of the box.
        coverage.drawInBands =
            height >= 4 * Coverage::kBandRows &&
            bandedArea * 4 <= std::int64_t(coverage.visible.width) * coverage.visible.height * 3;
    }
    if (big) {
        std::vector<Coverage::Span> bands;
        for (int from = 0; from < height; from += Coverage::kBandRows) {
            Coverage::Span band{0, width};
            for (int y = from; y < std::min(from + Coverage::kBandRows, height); ++y) {
                band.first = std::max(band.first, opaqueRuns[size_t(y)].first);
                band.last = std::min(band.last, opaqueRuns[size_t(y)].last);
            }
            bands.push_back(band);
        }
        addOpaqueBoxes(bands, 0, int(bands.size()), height, 1, coverage.opaqueBoxes);
    }
    image.coverage = std::move(coverage);
}

namespace {

// A large picture mostly transparent keeps only its visible box and a texel round it, when
// every texel outside is transparent black (so that reading them as such changes nothing).
// Found on the decoder's rows, so that the whole picture is never copied: a 4096 × 4096
// canvas with a small drawing in it costs the drawing, not 64 MB.
std::optional<PixelBox> visiblePartToKeep(const std::uint8_t* pixels, int pitch, int width,
                                          int height) {
    constexpr std::int64_t kLeastArea = 256 * 256;
    const std::int64_t area = std::int64_t(width) * height;
    if (area < kLeastArea)
        return std::nullopt;
    const auto row = [&](int y) { return pixels + static_cast<std::ptrdiff_t>(y) * pitch; };
    int top = -1, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* texels = row(y);
        int first = -1, last = -1;
        for (int x = 0; x < width; ++x)
            if (texels[x * 4 + 3] != 0) {
                first = first < 0 ? x : first;
                last = x;
            }
        if (last < 0)
            continue;
        top = top < 0 ? y : top;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    PixelBox box;
    if (top >= 0) {
        Coverage visible;
        visible.visible = {left, top, right - left + 1, bottom - top + 1};
        box = visibleAndATexelRound(visible, width, height);
    }
    if (std::int64_t(box.width) * box.height * 2 > area)
        return std::nullopt;
    const auto zero = [](const std::uint8_t* from, const std::uint8_t* to) {
        return std::all_of(from, to, [](std::uint8_t byte) { return byte == 0; });
    };
    const std::size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* texels = row(y);
        const bool inside = y >= box.y && y < box.y + box.height;
        if (!inside ? !zero(texels, texels + rowBytes)
                    : !zero(texels, texels + box.x * 4) ||
                          !zero(texels + (box.x + box.width) * 4, texels + rowBytes))
            return std::nullopt;
    }
    return box;
}

std::shared_ptr<Image> fromSurface(SDL_Surface* loaded) {
    if (!loaded)
        return nullptr;
    // PNGs with alpha decode straight into our layout: no conversion pass for them.
    SDL_Surface* surface = loaded->format->format == SDL_PIXELFORMAT_ABGR8888
                               ? loaded
                               : SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    if (surface != loaded)
        SDL_FreeSurface(loaded);
    if (!surface)
        return nullptr;
    auto image = std::make_shared<Image>();
    image->width = surface->w;
    image->height = surface->h;
    SDL_LockSurface(surface);
    const auto* pixels = static_cast<const std::uint8_t*>(surface->pixels);
    image->storedBox = visiblePartToKeep(pixels, surface->pitch, surface->w, surface->h);
    const PixelBox box = image->stored();
    image->rgba.resize(static_cast<size_t>(box.width) * box.height * 4);
    for (int row = 0; row < box.height; ++row)
        std::memcpy(&image->rgba[static_cast<size_t>(row) * box.width * 4],
                    pixels + static_cast<std::ptrdiff_t>(row + box.y) * surface->pitch + box.x * 4,
                    static_cast<size_t>(box.width) * 4);
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);
    measureCoverage(*image);
    return image;
}

} // namespace

namespace {

// An SDL stream writing into `bytes`, which grow as needed; freed by SDL_RWclose.
SDL_RWops* growingBuffer(std::vector<std::uint8_t>& bytes) {
    struct Buffer {
        std::vector<std::uint8_t>& bytes;
        std::size_t position = 0;
    };
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw)
        return nullptr;
    rw->hidden.unknown.data1 = new Buffer{bytes};
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return Sint64(static_cast<Buffer*>(self->hidden.unknown.data1)->bytes.size());
    };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        Buffer& b = *static_cast<Buffer*>(self->hidden.unknown.data1);
        const Sint64 base = whence == RW_SEEK_SET   ? 0
                            : whence == RW_SEEK_CUR ? Sint64(b.position)
                                                    : Sint64(b.bytes.size());
        if (base + offset < 0 || base + offset > Sint64(b.bytes.size()))
            return -1;
        b.position = std::size_t(base + offset);
        return Sint64(b.position);
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        Buffer& b = *static_cast<Buffer*>(self->hidden.unknown.data1);
        const std::size_t length = size * count;
        if (b.position + length > b.bytes.size())
            b.bytes.resize(b.position + length);
        std::memcpy(b.bytes.data() + b.position, data, length);
        b.position += length;
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        delete static_cast<Buffer*>(self->hidden.unknown.data1);
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

} // namespace

std::shared_ptr<Image> blankImage(int width, int height) {
    auto image = std::make_shared<Image>();
    image->width = std::max(0, width);
    image->height = std::max(0, height);
    image->rgba.assign(static_cast<size_t>(image->width) * image->height * 4, 0);
    return image;
}

// Divides colours by alpha with rounding: 64 at alpha 128 becomes (64 * 255 + 64) / 128 = 128.
// Alpha 0 is handled apart to avoid dividing by zero, and the result is capped because a colour
// larger than its alpha would not fit in a byte.
void unpremultiplyAlpha(Image& image) {
    for (size_t at = 0; at + 3 < image.rgba.size(); at += 4) {
        std::uint8_t* p = &image.rgba[at];
        const unsigned alpha = p[3];
        if (alpha == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            p[c] =
                alpha == 0
                    ? 0
                    : static_cast<std::uint8_t>(std::min(255u, (p[c] * 255u + alpha / 2) / alpha));
    }
}

namespace {

constexpr int kLargestImageSide = 4096;
std::atomic<int> largestImageSide{kLargestImageSide};

bool fitsLimit(long long width, long long height, const std::string& name) {
    const int side = maxImageSide();
    if (width <= side && height <= side)
        return true;
    // Keyed by name, so a picture asked for repeatedly is reported once.
    logOnce("image-size:" + name,
            "warning: picture \"%s\" is %lld x %lld pixels, larger than the %d x %d this game "
            "draws; it is treated as missing",
            name.c_str(), width, height, side, side);
    return false;
}

// Decoding holds a whole picture's texels at once, however little of it is kept: with a
// decoder on every core, a kit of large canvases held gigabytes. A decode waits until those
// under way leave room for its picture (one alone always fits).
class DecodingRoom {
public:
    class Stay {
    public:
        Stay(DecodingRoom& room, std::int64_t bytes)
            : room_(room), bytes_(std::min(bytes, kRoomBytes)) {
            std::unique_lock<std::mutex> lock(room_.mutex_);
            room_.left_.wait(lock, [&] { return room_.inUse_ + bytes_ <= kRoomBytes; });
            room_.inUse_ += bytes_;
        }
        ~Stay() {
            {
                std::lock_guard<std::mutex> lock(room_.mutex_);
                room_.inUse_ -= bytes_;
            }
            room_.left_.notify_all();
        }
        Stay(const Stay&) = delete;
        Stay& operator=(const Stay&) = delete;

    private:
        DecodingRoom& room_;
        std::int64_t bytes_;
    };

private:
    static constexpr std::int64_t kRoomBytes = std::int64_t(128) << 20;
    std::mutex mutex_;
    std::condition_variable left_;
    std::int64_t inUse_ = 0;
};

DecodingRoom decodingRoom;

} // namespace

int maxImageSide() {
    return largestImageSide.load(std::memory_order_relaxed);
}

// The limit can only go down; zero and negative sides are ignored. A failed exchange reloads
// `current`, so the loop ends as soon as another thread has set a limit at least as low.
void limitImageSide(int side) {
    int current = largestImageSide.load(std::memory_order_relaxed);
    while (side > 0 && side < current &&
           !largestImageSide.compare_exchange_weak(current, side, std::memory_order_relaxed)) {
    }
}

std::shared_ptr<Image> decodeImage(const std::vector<std::uint8_t>& bytes,
                                   const std::string& name) {
    if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX))
        return nullptr;
    // The header is checked first: a tiny file can claim a picture of gigabytes. Only formats
    // whose header is read here are decoded at all.
    const HeaderSize header = pictureHeaderSize(bytes);
    if (!header.known) {
        logOnce("image-format:" + name,
                "warning: picture \"%s\" is %s, not a PNG, JPEG or TIFF file; it is treated as "
                "missing",
                name.c_str(), pictureFormatGuess(bytes));
        return nullptr;
    }
    if (header.problem) {
        logOnce("image-chunks:" + name,
                "warning: picture \"%s\" is broken (%s); it is treated as missing", name.c_str(),
                header.problem);
        return nullptr;
    }
    if (!fitsLimit(header.width, header.height, name))
        return nullptr;
    const DecodingRoom::Stay stay(decodingRoom, std::int64_t(header.width) * header.height * 4);
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    std::shared_ptr<Image> image = fromSurface(rw ? IMG_Load_RW(rw, 1) : nullptr);
    // A header cut short gave no size: the decoded picture is held to the limit as well.
    if (image && !fitsLimit(image->width, image->height, name))
        return nullptr;
    return image;
}

std::shared_ptr<Image> loadImageFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes, FileKind::Picture))
        return nullptr;
    return decodeImage(bytes, path);
}

void releaseDecodingThreadState() {
    SDL_TLSCleanup();
}

bool saveImagePng(const Image& image, const std::string& path) {
    if (image.empty())
        return false;
    std::vector<std::uint8_t> whole;
    if (image.storedBox) {
        whole.assign(static_cast<size_t>(image.width) * image.height * 4, 0);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (const std::uint8_t* p = image.texel(x, y))
                    std::copy(p, p + 4, &whole[(static_cast<size_t>(y) * image.width + x) * 4]);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.storedBox ? whole.data() : image.rgba.data()), image.width,
        image.height, 32, image.width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface)
        return false;
    // Encoded in memory, then written with every byte checked: SDL's file writer lets a full
    // disk pass as a saved picture.
    std::vector<std::uint8_t> png;
    SDL_RWops* rw = growingBuffer(png);
    const bool encoded = rw && IMG_SavePNG_RW(surface, rw, 1) == 0;
    SDL_FreeSurface(surface);
    return encoded && writeWholeFile(path, png.data(), png.size());
}

// Files that are there but gave no picture, by path, with the stamp each had when it was read.
// Clearing the cache forgets pictures, not these: a broken file is read, decoded and warned
// about once (libpng has its own say on stderr at every decode), and again only once it
// changes, so a picture dropped in place of a broken one is picked up.
struct PictureCache::Failures {
    std::mutex mutex;
    std::unordered_map<std::string, FileStamp> files;

    std::shared_ptr<Image> load(const std::string& path) {
        // Stamped before reading: a file changed while it is read is read again next time.
        FileStamp stamp;
        const bool there = stampFile(path, stamp);
        {
            std::lock_guard<std::mutex> lock(mutex);
            const auto found = files.find(path);
            if (found != files.end() && there && found->second == stamp)
                return nullptr;
            if (found != files.end())
                files.erase(found);
        }
        std::shared_ptr<Image> image = loadImageFile(path);
        if ((!image || image->empty()) && there) {
            std::lock_guard<std::mutex> lock(mutex);
            files[path] = stamp;
        }
        return image;
    }
};

namespace {

// The cores this process may run on (a process pinned to two of them has two), at least 1.
unsigned usableCores() {
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

// Worker threads decoding the pictures a build is going to ask for. Results wait here until
// the main thread takes them; a clear() in between makes the workers drop what they finish.
struct PictureCache::Decoder {
    struct Job {
        std::string name, path;
    };
    std::mutex mutex;
    std::condition_variable work, finished;
    std::deque<Job> queue;
    std::unordered_set<std::string> inFlight;
    std::unordered_map<std::string, std::shared_ptr<Image>> ready;
    std::uint64_t generation = 0;
    // Pictures being decoded when a clearExcept() kept them: delivered although the
    // generation they were started in is over.
    std::unordered_set<std::string> carried;
    bool stopping = false;
    std::vector<std::thread> threads;
    Failures& failures;

    explicit Decoder(Failures& failed) : failures(failed) {
        // SDL_image loads its PNG reader on first use: do that here, not in two threads at once.
        IMG_Init(IMG_INIT_PNG);
        const unsigned cores = usableCores();
        // Without threads the queue only names what is coming; each is decoded when asked.
        const unsigned count = kHaveThreads ? std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 8u) : 0;
        for (unsigned n = 0; n < count; ++n)
            threads.emplace_back([this] {
                yieldToTheMainThread();
                run();
            });
    }
    ~Decoder() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        work.notify_all();
        for (std::thread& thread : threads)
            thread.join();
    }

    void run() {
        std::unique_lock<std::mutex> lock(mutex);
        while (true) {
            work.wait(lock, [this] { return stopping || !queue.empty(); });
            if (stopping)
                break;
            decodeNext(lock);
        }
        releaseDecodingThreadState();
    }

    // Decodes the job at the front of the queue with the mutex let go meanwhile; a clear()
    // in between drops the result.
    void decodeNext(std::unique_lock<std::mutex>& lock) {
        const Job job = std::move(queue.front());
        queue.pop_front();
        inFlight.insert(job.name);
        const std::uint64_t asked = generation;
        lock.unlock();
        std::shared_ptr<Image> image = failures.load(job.path);
        lock.lock();
        if (asked == generation || carried.erase(job.name)) {
            inFlight.erase(job.name);
            ready[job.name] = std::move(image);
        }
        finished.notify_all();
    }

    // The mutex must be held by the caller.
    bool knows(const std::string& name) const {
        return ready.count(name) || inFlight.count(name) ||
               std::any_of(queue.begin(), queue.end(),
                           [&](const Job& job) { return job.name == name; });
    }
};

PictureCache::PictureCache() : failures_(std::make_unique<Failures>()) {}
PictureCache::~PictureCache() = default;

PictureCache& PictureCache::shared() {
    static PictureCache cache;
    return cache;
}

void PictureCache::setAssetRoot(std::string root) {
    // What was read under another root is another picture of the same name.
    if (root != root_)
        clear();
    root_ = std::move(root);
}

void PictureCache::preload(const std::vector<std::string>& names) {
    if (!decoder_)
        decoder_ = std::make_unique<Decoder>(*failures_);
    {
        std::lock_guard<std::mutex> lock(decoder_->mutex);
        for (const std::string& name : names)
            if (!name.empty() && !entries_.count(name) && !decoder_->knows(name))
                decoder_->queue.push_back({name, assetPath(name)});
    }
    decoder_->work.notify_all();
}

// The picture from the workers when they have or are making it, else decoded here.
std::shared_ptr<Image> PictureCache::decoded(const std::string& name) {
    if (decoder_) {
        std::unique_lock<std::mutex> lock(decoder_->mutex);
        auto& queue = decoder_->queue;
        const auto queued = std::find_if(queue.begin(), queue.end(),
                                         [&](const Decoder::Job& job) { return job.name == name; });
        if (queued != queue.end()) {
            queue.erase(queued); // not started: quicker to decode it here than to wait
            lock.unlock();
            ++counts_.preloaded;
            return failures_->load(assetPath(name));
        }
        if (decoder_->ready.count(name) || decoder_->inFlight.count(name)) {
            // Waiting for a worker, this thread decodes what is still queued: only it queues
            // work, so once the queue is empty there is nothing left but to wait.
            while (!decoder_->ready.count(name)) {
                if (queue.empty())
                    decoder_->finished.wait(lock);
                else
                    decoder_->decodeNext(lock);
            }
            std::shared_ptr<Image> image = std::move(decoder_->ready[name]);
            decoder_->ready.erase(name);
            ++counts_.preloaded;
            return image;
        }
    }
    ++counts_.notPreloaded;
    return failures_->load(assetPath(name));
}

ImagePtr PictureCache::get(const std::string& name) {
    if (auto found = entries_.find(name); found != entries_.end())
        return found->second;
    const int before = counts_.notPreloaded;
    std::shared_ptr<Image> image = name.empty() ? nullptr : decoded(name);
    if (image && counts_.notPreloaded != before)
        counts_.notPreloadedPixels += static_cast<long long>(image->width) * image->height;
    const bool missing = !image || image->empty();
    reportAssetLoad("picture", name, missing);
    if (missing)
        image = std::make_shared<Image>();
    image->name = name;
    entries_[name] = image;
    return image;
}

void PictureCache::insert(const std::string& name, ImagePtr image) {
    entries_[name] = std::move(image);
}

bool PictureCache::contains(const std::string& name) const {
    return entries_.count(name) > 0;
}

void PictureCache::clear() {
    clearExcept({});
}

void PictureCache::clearExcept(const std::vector<std::string>& kept) {
    const std::unordered_set<std::string> keep(kept.begin(), kept.end());
    const auto dropped = [&](const auto& entry) { return !keep.count(entry.first); };
    for (auto entry = entries_.begin(); entry != entries_.end();)
        entry = dropped(*entry) ? entries_.erase(entry) : std::next(entry);
    if (!decoder_)
        return;
    std::lock_guard<std::mutex> lock(decoder_->mutex);
    auto& queue = decoder_->queue;
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [&](const Decoder::Job& job) { return !keep.count(job.name); }),
                queue.end());
    for (auto entry = decoder_->ready.begin(); entry != decoder_->ready.end();)
        entry = dropped(*entry) ? decoder_->ready.erase(entry) : std::next(entry);
    std::unordered_set<std::string> carried;
    for (const std::string& name : decoder_->inFlight)
        if (keep.count(name))
            carried.insert(name);
    decoder_->inFlight = carried;
    decoder_->carried = std::move(carried);
    ++decoder_->generation;
}

} // namespace engine

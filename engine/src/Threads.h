// Whether this build may start threads. A build without them (the web page, which then needs
// no cross-origin isolation from its host) does the work a thread would have done at the
// moment it is asked for.
#pragma once

#ifdef __linux__
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace engine {

#ifdef ILVORA_NO_THREADS
inline constexpr bool kHaveThreads = false;
#else
inline constexpr bool kHaveThreads = true;
#endif

/// Puts the calling thread at the lowest priority the system lets it take: work done ahead
/// (decoding, resampling) then uses the time the frames leave over and never takes a core
/// from the frame being made, nor from the threads OpenGL draws it with.
inline void yieldToTheMainThread() {
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
}

} // namespace engine

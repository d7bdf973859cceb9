// Whether this build may start threads. A build without them (the web page, which then needs
// no cross-origin isolation from its host) does the work a thread would have done at the
// moment it is asked for.
#pragma once

namespace engine {

#ifdef ILVORA_NO_THREADS
inline constexpr bool kHaveThreads = false;
#else
inline constexpr bool kHaveThreads = true;
#endif

} // namespace engine

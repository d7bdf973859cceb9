// ilvora: plays the game in a window, or replays scripted sessions headless.
#include "Runner.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures are a few hundred kilobytes to megabytes each, decoded on worker threads too:
    // such blocks are mapped on their own, so a screen's pictures go back to the system when
    // it is left instead of staying in a thread's heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    return runner::runMain(std::vector<std::string>(argv + 1, argv + argc));
}

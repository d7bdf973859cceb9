// ilvora: plays the game in a window, or replays scripted sessions headless.
#include "Runner.h"

int main(int argc, char** argv) {
    return runner::runMain(std::vector<std::string>(argv + 1, argv + argc));
}

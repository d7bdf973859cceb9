// Host callbacks arrive on whatever thread the host uses; they are queued here and run on the
// main thread. Until the engine's application loop drains posted tasks itself, the game's tick
// calls runHostTasks() once per frame.
#pragma once

#include <cstddef>
#include <functional>

/// Queues `task` from any thread; it runs on the main thread at the next runHostTasks().
void postHostTask(std::function<void()> task);

/// Runs, on the calling (main) thread and in order, every task posted before this call; tasks
/// they post wait for the next call. Returns how many ran.
std::size_t runHostTasks();

// A mutex-guarded list of tasks, swapped out whole so a task can post again without deadlock.
#include "HostTaskQueue.h"

#include <mutex>
#include <utility>
#include <vector>

namespace {

std::mutex& queueMutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::function<void()>>& pendingTasks() {
    static std::vector<std::function<void()>> tasks;
    return tasks;
}

} // namespace

void postHostTask(std::function<void()> task) {
    if (!task)
        return;
    std::lock_guard<std::mutex> lock(queueMutex());
    pendingTasks().push_back(std::move(task));
}

std::size_t runHostTasks() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(queueMutex());
        tasks.swap(pendingTasks());
    }
    for (auto& task : tasks)
        task();
    return tasks.size();
}

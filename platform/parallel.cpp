#include "platform/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <future>
#include <thread>
#include <vector>

namespace rilvo::platform {

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body) {
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        for (std::size_t index = next++; index < count; index = next++) body(index);
    };
    const std::size_t cores = std::min<std::size_t>(std::thread::hardware_concurrency(), count);
    std::vector<std::future<void>> workers;
    for (std::size_t core = 1; core < cores; ++core) {
        // With both policies, a thread that cannot be started leaves its share to the others.
        workers.push_back(std::async(std::launch::async | std::launch::deferred, work));
    }
    work();
    for (std::future<void>& worker : workers) worker.get();
}

}  // namespace rilvo::platform

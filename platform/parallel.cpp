#include "platform/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/signals.hpp"

namespace rilvo::platform {
namespace {

/// Each taker of a loop gets about this many chunks of it, so that all finish close together when some iterations
/// take longer than others.
constexpr std::size_t kChunksPerTaker = 4;

/// Set while a thread runs iterations: a loop started from inside one runs on that thread alone, so no loop waits for
/// a worker that waits for it.
thread_local bool threadRunsIterations = false;

/// One call of `parallelFor`: its range, handed out in chunks to whoever takes part.
class Loop {
public:
    Loop(std::size_t count, const std::function<void(std::size_t)>& body, std::size_t takers)
        : count_(count), chunk_(std::max<std::size_t>(count / (takers * kChunksPerTaker), 1)), body_(body) {}

    /// Runs chunks until none is left. The first failure stops the handing out and is kept for the caller.
    void work() {
        threadRunsIterations = true;
        for (std::size_t first = next_.fetch_add(chunk_); first < count_; first = next_.fetch_add(chunk_)) {
            try {
                for (std::size_t index = first; index < std::min(first + chunk_, count_); ++index) body_(index);
            } catch (...) {
                next_ = count_;
                const std::scoped_lock lock(failureGuard_);
                if (!failure_) failure_ = std::current_exception();
            }
        }
        threadRunsIterations = false;
    }

    void rethrowAnyFailure() const {
        if (failure_) std::rethrow_exception(failure_);
    }

    std::size_t helpers = 0;  ///< Workers inside `work`, guarded by the pool's mutex.

private:
    std::size_t count_;
    std::size_t chunk_;
    const std::function<void(std::size_t)>& body_;
    std::atomic<std::size_t> next_ = 0;
    std::mutex failureGuard_;
    std::exception_ptr failure_;
};

/// The workers of the process: started on the first loop, asleep between loops, joined when the process ends. Between
/// loops every worker sleeps, so the join at exit is immediate, and no worker outlives the data it may touch.
class Workers {
public:
    Workers() {
        const std::size_t cores = std::max(std::thread::hardware_concurrency(), 1U);
        // The workers start with the signals that end the process held back, so that those reach the thread that
        // writes the files and can hold them back while it makes and renames one.
        const SignalsHeldBack heldBack;
        try {
            threads_.reserve(cores - 1);
            for (std::size_t worker = 1; worker < cores; ++worker) threads_.emplace_back([this] { serve(); });
        } catch (...) {
            // A worker that cannot be started, for want of a thread or of memory, leaves its share to the others, and
            // in the end to the caller. The ones already started stay, to be joined with the rest.
        }
    }

    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    ~Workers() {
        {
            const std::scoped_lock lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    /// The caller takes part, then waits only for the workers still inside the loop, so that the loop may end before
    /// every worker has woken.
    void run(std::size_t count, const std::function<void(std::size_t)>& body) {
        Loop loop(count, body, threads_.size() + 1);
        {
            const std::scoped_lock lock(mutex_);
            loops_.push_back(&loop);
        }
        wake_.notify_all();
        loop.work();
        std::unique_lock lock(mutex_);
        std::erase(loops_, &loop);
        left_.wait(lock, [&] { return loop.helpers == 0; });
        lock.unlock();
        loop.rethrowAnyFailure();
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return stopping_ || !loops_.empty(); });
            if (stopping_) return;
            Loop* loop = loops_.front();
            ++loop->helpers;
            lock.unlock();
            loop->work();
            lock.lock();
            std::erase(loops_, loop);  // all its chunks are handed out
            if (--loop->helpers == 0) left_.notify_all();
        }
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;  ///< A loop has begun, or the process ends.
    std::condition_variable left_;  ///< A worker has left a loop.
    std::vector<Loop*> loops_;      ///< Running loops that may still have chunks to hand out, oldest first.
    bool stopping_ = false;
};

}  // namespace

void parallelFor(std::size_t count, const std::function<void(std::size_t)>& body) {
    if (count == 0) return;
    if (threadRunsIterations || count == 1) {
        for (std::size_t index = 0; index < count; ++index) body(index);
        return;
    }
    static Workers workers;
    workers.run(count, body);
}

}  // namespace rilvo::platform

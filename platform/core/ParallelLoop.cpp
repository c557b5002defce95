#include "platform/core/ParallelLoop.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace platform {

namespace {

// What the threads of one loop share. Workers that start after the caller
// took the last items find nothing to do; the state outlives them all.
struct Loop {
    qsizetype count = 0;
    qsizetype chunk = 1;
    std::atomic<qsizetype> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    qsizetype done = 0;  // under mutex
    std::exception_ptr failure;  // the first, under mutex
    const std::function<void(qsizetype)>* work = nullptr;

    // Takes chunks until none is left.
    void run()
    {
        for (;;) {
            const qsizetype from = next.fetch_add(chunk);
            if (from >= count)
                return;
            const qsizetype to = std::min(count, from + chunk);
            std::exception_ptr error;
            for (qsizetype i = from; i < to; ++i) {
                try {
                    (*work)(i);
                } catch (...) {
                    if (!error)
                        error = std::current_exception();
                }
            }
            std::lock_guard lock(mutex);
            if (error && !failure)
                failure = error;
            done += to - from;
            if (done == count)
                finished.notify_all();
        }
    }
};

} // namespace

// The loops use Qt's shared pool, which the application waits for (and
// whose threads it ends) as it goes, so that no worker outlives what its
// calls used.
int parallelLoopWidth()
{
    return std::clamp(QThreadPool::globalInstance()->maxThreadCount() + 1, 1, 8);
}

void forEachInParallel(qsizetype count, const std::function<void(qsizetype)>& work, const std::function<void()>& meanwhile)
{
    if (count <= 0) {
        if (meanwhile)
            meanwhile();
        return;
    }
    QThreadPool* pool = QThreadPool::globalInstance();
    const int width = parallelLoopWidth();
    auto loop = std::make_shared<Loop>();
    loop->count = count;
    loop->work = &work;
    // Chunks small enough to share the items out evenly, large enough that
    // taking one costs little beside its work.
    loop->chunk = std::max<qsizetype>(1, count / (8 * width));
    const qsizetype helpers = std::min<qsizetype>(width - 1, (count + loop->chunk - 1) / loop->chunk - 1);
    for (qsizetype i = 0; i < helpers; ++i)
        pool->start([loop] { loop->run(); });
    std::exception_ptr meanwhileFailure;
    if (meanwhile) {
        try {
            meanwhile();
        } catch (...) {
            meanwhileFailure = std::current_exception();
        }
    }
    loop->run();
    std::unique_lock lock(loop->mutex);
    loop->finished.wait(lock, [&] { return loop->done == loop->count; });
    if (meanwhileFailure)
        std::rethrow_exception(meanwhileFailure);
    if (loop->failure)
        std::rethrow_exception(loop->failure);
}

} // namespace platform

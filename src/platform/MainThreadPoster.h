#pragma once
// Hands work from any thread to the main thread's event loop. The hand-over is a std::mutex-guarded
// queue and an eventfd watched by a QSocketNotifier on the main thread; no Qt object is touched off the
// main thread, so the probe thread and the store share nothing but this queue.
#include <functional>
#include <memory>

class MainThreadPoster {
public:
    // The poster of the running application. Call on the main thread, after QCoreApplication exists.
    // Throws std::system_error when the kernel gives the first call no eventfd: nothing could be
    // handed over without one.
    static MainThreadPoster forMainThread();

    // Thread-safe. `task` runs later on the main thread, or never once the application is gone (it is
    // then destroyed unrun).
    void post(std::function<void()> task) const;

    struct Queue;

private:
    explicit MainThreadPoster(std::shared_ptr<Queue> queue)
        : m_queue(std::move(queue))
    { }
    std::shared_ptr<Queue> m_queue;
};

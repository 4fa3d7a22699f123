#include "platform/MainThreadPoster.h"

#include "sys/EventFd.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>

#include <deque>
#include <mutex>

struct MainThreadPoster::Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    sys::EventFd wake;

    std::deque<std::function<void()>> take()
    {
        wake.drain();
        std::lock_guard lock(mutex);
        return std::exchange(tasks, {});
    }
};

namespace {

// Lives on the main thread as a child of the application and runs what the queue holds.
class Drain : public QObject {
public:
    Drain(QObject* parent, std::shared_ptr<MainThreadPoster::Queue> tasks)
        : QObject(parent)
        , queue(std::move(tasks))
        , m_notifier(queue->wake.fd(), QSocketNotifier::Read, this)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] {
            for (std::function<void()>& task : queue->take())
                task();
        });
    }

    const std::shared_ptr<MainThreadPoster::Queue> queue;

private:
    QSocketNotifier m_notifier;
};

} // namespace

MainThreadPoster MainThreadPoster::forMainThread()
{
    static QPointer<Drain> drain; // main thread only
    if (!drain) // the queue first: when the kernel refuses its eventfd, nothing else has been made
        drain = new Drain(QCoreApplication::instance(), std::make_shared<Queue>());
    return MainThreadPoster(drain->queue);
}

void MainThreadPoster::post(std::function<void()> task) const
{
    bool wasEmpty;
    {
        std::lock_guard lock(m_queue->mutex);
        wasEmpty = m_queue->tasks.empty();
        m_queue->tasks.push_back(std::move(task));
    }
    // A queue that already holds tasks has a wake-up on its way: the drain takes them all at once.
    if (wasEmpty)
        m_queue->wake.signal();
}

#pragma once
// Runs many TCP connection probes at once on one thread: non-blocking connects watched by epoll, every
// deadline on one ordered timer list. Each probe is answered exactly once, from this thread, after its
// sockets are closed. Every time limit counts from submit(). At most `socketBudget` sockets are open at
// a time; probes beyond that wait their turn within their own time limit, so a low open-file limit
// slows a pass down but never makes it outlast its time limit: a probe that got no socket in time
// counts as not answering, and the loop logs why (at most every ten minutes).
// When the kernel refuses the loop its epoll set or wake-up eventfd, or epoll_wait fails for good, the
// loop logs why and from then on answers every probe at once as failed, with the kernel's error.
// A name with two addresses answers with the most telling of its attempts: a refusal shows the host is
// there, silence outweighs a missing route on the other address family.
#include "net/HostResolver.h"
#include "net/ProbeResult.h"
#include "net/SocketAddress.h"
#include "sys/FileDescriptor.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class ProbeLoop {
public:
    using Clock = std::chrono::steady_clock;
    // Where every time limit is read; any thread may call it.
    using Now = std::function<Clock::time_point()>;

    struct Request {
        std::string host;
        int64_t port = 0;
        Clock::duration timeout {};
        std::function<void(ProbeResult)> done;
    };

    explicit ProbeLoop(int socketBudget, Now now = Clock::now);
    // Answers every probe still waiting or running as not answering, then stops the thread.
    ~ProbeLoop();
    ProbeLoop(const ProbeLoop&) = delete;
    ProbeLoop& operator=(const ProbeLoop&) = delete;

    // Thread-safe; `done` runs later on the loop's thread, never inside submit().
    void submit(Request request);
    // Makes the loop read its clock again at once: for a clock that moves by other means than the
    // passing of time. Thread-safe.
    void clockMoved();

private:
    struct Inbox;
    struct Probe {
        std::function<void(ProbeResult)> done;
        std::string host;
        std::vector<SocketAddress> numeric; // the host's address when it is a numeric literal
        int port = 0;
        bool waitingForSockets = true;
        int reservedSockets = 0;
        int attemptsLeft = 0; // connects in flight
        std::optional<ProbeResult> failure; // the most telling attempt that failed so far
        bool resolving = false;
        std::vector<sys::FileDescriptor> sockets;
        std::multimap<Clock::time_point, uint64_t>::iterator deadline;
    };
    struct Resolved {
        std::string host;
        std::vector<SocketAddress> addresses;
    };

    void run();
    bool runEpoll(); // false when epoll failed for good
    void answerFailedUntilStopped();
    void takeInbox(bool& stopping);
    void admitWaiting();
    void startProbe(uint64_t id, Probe& probe);
    void connectTo(uint64_t id, Probe& probe, const std::vector<SocketAddress>& addresses);
    void onSocketEvent(uint64_t tag, uint32_t events);
    void attemptFailed(uint64_t id, Probe& probe, ProbeResult why);
    void expireDeadlines();
    void finish(uint64_t id, ProbeResult result);
    // What a probe that ran out of time reports: its attempts' failures, or silence.
    static ProbeResult outOfTime(const Probe& probe);
    int waitMilliseconds() const;

    const Now m_now;
    std::shared_ptr<Inbox> m_inbox;
    HostResolver m_resolver;
    sys::FileDescriptor m_epoll;
    std::string m_failure; // why the loop could not be set up, or empty
    int m_failureError = 0; // its errno
    // Everything below is touched by the loop thread only.
    int m_socketBudget;
    int m_socketsInUse = 0;
    uint64_t m_nextId = 1;
    std::set<uint64_t> m_waiting; // probes waiting for sockets, oldest first
    // Names being looked up, with the probes still waiting for each: one lookup per name however
    // often it is probed, and a probe leaves its list when it ends.
    std::unordered_map<std::string, std::vector<uint64_t>> m_lookups;
    std::optional<Clock::time_point> m_saidWhyProbesStarve; // when the loop last logged it
    std::unordered_map<uint64_t, Probe> m_probes;
    std::multimap<Clock::time_point, uint64_t> m_deadlines;
    std::thread m_thread;
};

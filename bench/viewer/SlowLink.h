#pragma once
// A slow network link for benchmarks, built in user space because tc netem is not at hand: a network
// namespace for the server, joined to the caller's by two TUN devices and a relay thread that holds
// every packet for the one-way delay and lets each direction through at the given rate (tail drop
// past a thousand queued packets, like netem's default). Root in a private namespace only (the
// benchmark makes one for itself).
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class SlowLink {
public:
    static constexpr const char* clientAddress = "10.77.0.1";
    static constexpr const char* serverAddress = "10.77.0.2";

    SlowLink() = default;
    SlowLink(const SlowLink&) = delete;
    SlowLink& operator=(const SlowLink&) = delete;
    ~SlowLink();

    bool start(double bitsPerSecond, std::chrono::microseconds oneWayDelay, std::string* error);
    // Runs `work` on the calling thread inside the server's namespace; what it starts stays there.
    template <typename Work> auto inServerNamespace(Work work)
    {
        enterServer();
        struct Back {
            SlowLink& link;
            ~Back() { link.leaveServer(); }
        } back {*this};
        return work();
    }
    int serverNamespace() const { return m_serverNs; }

private:
    void enterServer();
    void leaveServer();
    void relay();

    double m_bytesPerSecond = 0;
    std::chrono::microseconds m_delay {};
    int m_homeNs = -1;
    int m_serverNs = -1;
    int m_clientTun = -1;
    int m_serverTun = -1;
    int m_stop[2] = {-1, -1};
    std::thread m_relay;
};

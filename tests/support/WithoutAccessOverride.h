#pragma once
// While it lives, the calling thread obeys file permission bits even as root: CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH leave its effective capabilities (they stay permitted, so they come back after).
// Tests run as root inside a user namespace, where a mode-0200 file would otherwise still be readable.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class WithoutAccessOverride {
public:
    WithoutAccessOverride()
    {
        m_ok = capget(m_saved) && [&] {
            __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
            lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
            return capset(lowered);
        }();
    }
    ~WithoutAccessOverride()
    {
        if (m_ok)
            capset(m_saved);
    }
    WithoutAccessOverride(const WithoutAccessOverride&) = delete;
    WithoutAccessOverride& operator=(const WithoutAccessOverride&) = delete;

    bool ok() const { return m_ok; }

private:
    static bool capget(__user_cap_data_struct (&data)[2])
    {
        __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capget, &header, data) == 0;
    }
    static bool capset(__user_cap_data_struct (&data)[2])
    {
        __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    __user_cap_data_struct m_saved[2] {};
    bool m_ok = false;
};

#pragma once

#include <csignal>

#include <sys/resource.h>

// While it lives, no file of this process may grow past the given size: a
// write past it fails ("File too large"), as on a full disk, whoever runs
// the test (root too).
class WriteLimit final
{
public:
    explicit WriteLimit(rlim_t bytes)
    {
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit tight = m_old;
        tight.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    ~WriteLimit()
    {
        if (m_set)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    WriteLimit(const WriteLimit &) = delete;
    WriteLimit &operator=(const WriteLimit &) = delete;

    bool isSet() const { return m_set; }

private:
    rlimit m_old{};
    bool m_set = false;
    void (*m_oldHandler)(int) = nullptr;
};

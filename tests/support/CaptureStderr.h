#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>

// Collects what the code under test prints to standard error, through a pipe rather than a file, so it
// still works while a test limits file sizes. Holds up to a pipe's buffer (64 KB): enough for messages.
class CaptureStderr
{
public:
    CaptureStderr()
    {
        std::fflush(stderr);
        if (::pipe(m_pipe) != 0)
            return;
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(m_pipe[1], STDERR_FILENO);
    }
    ~CaptureStderr() { take(); }

    // Everything printed since construction or the last take(); capturing stops.
    std::string take()
    {
        if (m_saved < 0)
            return {};
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        ::close(m_pipe[1]);
        m_saved = -1;
        std::string text;
        char buffer[4096];
        ssize_t n = 0;
        while ((n = ::read(m_pipe[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, std::size_t(n));
        ::close(m_pipe[0]);
        return text;
    }

private:
    int m_pipe[2] = {-1, -1};
    int m_saved = -1;
};

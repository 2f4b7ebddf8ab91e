#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

// Collects what the code under test prints to standard output.
class CaptureStdout
{
public:
    CaptureStdout() { ::testing::internal::CaptureStdout(); }
    ~CaptureStdout()
    {
        if (!m_taken)
            ::testing::internal::GetCapturedStdout();
    }
    std::string take()
    {
        m_taken = true;
        std::fflush(stdout);
        return ::testing::internal::GetCapturedStdout();
    }

private:
    bool m_taken = false;
};

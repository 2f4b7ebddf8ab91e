#pragma once

#include "platform/KeyboardFocusReturn.h"

#include <QWindow>

#include <QPointer>

// Records which of our windows noted the user's window and gave the keyboard back, and how often.
class FakeKeyboardFocusReturn final : public KeyboardFocusReturn
{
public:
    int noted = 0;
    int returned = 0;
    QPointer<QWindow> lastWindow;

    void noteFocusedWindow(QWindow& ours) override
    {
        ++noted;
        lastWindow = &ours;
    }
    void returnFocus(QWindow& ours) override
    {
        ++returned;
        lastWindow = &ours;
    }
};

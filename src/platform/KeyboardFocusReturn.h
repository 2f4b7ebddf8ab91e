#pragma once

class QWindow;

// Gives the keyboard back to the user's window after one of ours borrowed it for typing: the window that
// had the keyboard is noted when ours takes it, and gets it back when ours is done with it. Main thread only.
class KeyboardFocusReturn
{
public:
    virtual ~KeyboardFocusReturn() = default;

    // Notes the window that has the keyboard now, before `ours` takes it (nothing is noted when `ours` has
    // it already).
    virtual void noteFocusedWindow(QWindow& ours) = 0;
    // Gives the keyboard back to the window noted, through the window manager when one runs (as a pager
    // asks for a window), else directly; only while `ours` still has the keyboard, so a window the user
    // picked meanwhile keeps it. The noted window is forgotten either way.
    virtual void returnFocus(QWindow& ours) = 0;
};

// Where there is no window system to ask (offscreen, tests): the keyboard is left where it is.
class NoKeyboardFocusReturn final : public KeyboardFocusReturn
{
public:
    void noteFocusedWindow(QWindow&) override {}
    void returnFocus(QWindow&) override {}
};

#pragma once

#include <QObject>

#include <functional>

enum class PomodoroState
{
    idle,
    focusing,
    breaking
};

// The focus timer. Stand-in: idle, never completes a session.
class PomodoroManager : public QObject
{
    Q_OBJECT
public:

    PomodoroState state() const { return PomodoroState::idle; }
    bool isPaused() const { return false; }

    // Called with the focus length in whole minutes when a focus period completes.
    std::function<void(qint64)> onSessionCompleted;
};

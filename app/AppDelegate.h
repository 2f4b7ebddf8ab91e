#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

class PetState;

// Launch, background timers, URL intake and shutdown. Main thread only.
class AppDelegate : public QObject
{
    Q_OBJECT
public:
    AppDelegate();
    ~AppDelegate() override;

    // The launch sequence; runs once the event loop is up.
    void applicationDidFinishLaunching();
    // Runs each URL command in the order given.
    void openUrls(const QList<QUrl>& urls);
    // A URL as text from outside (command line, another launch); ignored unless it forms a URL.
    void handleURLEvent(const QString& text);
    // The shutdown sequence: watchers stopped, timers stopped, state saved.
    void applicationWillTerminate();

    PetState* petState() const { return m_petState.get(); }
    QTimer* decayTimer() const { return m_decayTimer; }
    QTimer* saveTimer() const { return m_saveTimer; }

private:
    void startBackgroundTimers();

    std::unique_ptr<PetState> m_petState;
    QPointer<QTimer> m_decayTimer;
    QPointer<QTimer> m_saveTimer;
};

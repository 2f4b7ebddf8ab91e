#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <deque>
#include <optional>

class EventPrompts;
class MovementEngine;
class ParticleManager;
class PetState;
class PomodoroManager;
class SoundFXManager;
class StorageService;
class StretchEngine;
class WellnessPrompts;

// What "nookling:" URL commands act on; every one must outlive the handler.
struct URLCommandTargets
{
    PetState& pet;
    MovementEngine& movement;
    ParticleManager& particles;
    SoundFXManager& sound;
    EventPrompts& cheers;
    WellnessPrompts& toasts;
    StretchEngine& stretch;
    PomodoroManager& pomodoro;
    // Saves asked for while commands wait are written once they have all run.
    StorageService& storage;
};

// Runs "nookling:" URL commands. Parsing is pure and reads the raw text itself (RFC 3986), so forms that a
// strict URL parser refuses, such as "nookling://action=stretch&x=1", still work. Effects always run later
// on the main thread, in call order, a few in one turn of the event loop, so a message
// of thousands of links leaves the app answering (and a quit request heard) while it runs. The pet is
// saved once when the waiting commands have all run. Nothing is answered to the sender.
class NooklingURLHandler : public QObject
{
    Q_OBJECT
public:
    // Longest cheer message shown and longest payload printed for an unknown command, in UTF-16 units.
    static constexpr qsizetype maxMessageLength = 280;
    static constexpr qsizetype maxPrintedLength = 200;
    // Commands run in one turn of the event loop at most, and a turn takes no further command once it has
    // run this long (a busy machine); the rest wait for the next turn.
    static constexpr int commandsPerTurn = 16;
    static constexpr qint64 turnMilliseconds = 10;

    struct Command
    {
        enum class Kind
        {
            cheer,
            focus,
            unknown,
            pet,
            feed,
            stretch,
            hydrate
        };

        static Command cheer(std::optional<QString> message = std::nullopt)
        {
            return {Kind::cheer, std::move(message), std::nullopt, QString()};
        }
        static Command focus(std::optional<qint64> minutes = std::nullopt)
        {
            return {Kind::focus, std::nullopt, minutes, QString()};
        }
        static Command unknown(QString word) { return {Kind::unknown, std::nullopt, std::nullopt, std::move(word)}; }
        static Command of(Kind kind) { return {kind, std::nullopt, std::nullopt, QString()}; }

        Kind kind = Kind::unknown;
        std::optional<QString> message; // cheer only
        std::optional<qint64> minutes;  // focus only
        QString word;                   // unknown only
        bool operator==(const Command&) const = default;
    };

    explicit NooklingURLHandler(URLCommandTargets targets, QObject* parent = nullptr);
    // Saves a state whose save was put off for commands that never ran.
    ~NooklingURLHandler() override;

    // Any text, on any thread.
    static Command parse(QStringView url);
    // The minutes of a focus command: an optional sign and decimal digits within 64 bits, nothing else.
    static std::optional<qint64> parseMinutes(QStringView text);
    // The payload of an unknown command as printed: control characters escaped, at most maxPrintedLength.
    static QString printable(const QString& text);

    void execute(const QString& url);
    void execute(const QUrl& url) { execute(url.toString(QUrl::FullyEncoded)); }
    // One message's texts, in order.
    void execute(const QStringList& urls);
    // Schedules the effect on the main thread and returns; it never runs inside this call.
    void execute(const Command& command);

    // Commands waiting to run.
    qsizetype pendingCount() const { return qsizetype(m_pending.size()); }
    // Drops the commands that have not run (the app is ending); a save they put off is written now.
    void cancelPending();

private:
    void perform(const Command& command);
    void scheduleTurn();
    void runTurn();
    void releaseSaves();

    URLCommandTargets m_targets;
    std::deque<Command> m_pending;
    bool m_turnScheduled = false;
    bool m_holdingSaves = false;
};

// The real nookling (offscreen) taking one later launch's message filled with links to the listener's bound.
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "support/AppHome.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>

#include <csignal>

#include <unistd.h>

namespace {

// `first`, then `link` as often as fits, then `last`: one message of at most 64 KiB (one text a line), the
// most a running nookling reads from a later launch.
QStringList fullMessage(const QString& first, const QString& link, const QString& last)
{
    constexpr qsizetype bound = 64 * 1024;
    QStringList urls{first};
    qsizetype bytes = first.size() + 1 + last.size() + 1;
    while (bytes + link.size() + 1 <= bound) {
        urls << link;
        bytes += link.size() + 1;
    }
    urls << last;
    return urls;
}

// A home whose pet is adopted, so the pet is on screen and the cheers show.
void adoptPet(const AppHome& home)
{
    writeFile(home.stateFile(), StorageService::encode(PetState({.hasCompletedOnboarding = true})));
}

const QByteArray kStarted = "Unknown command received: flood-start\n";
const QByteArray kEnded = "Unknown command received: flood-end\n";

// The processor time a process has used so far, in milliseconds: the work it did, which a machine busy with
// other work does not stretch.
qint64 processorMs(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // The fields after the command's name (which ends with the line's last ')'): utime and stime are the
    // 12th and 13th.
    const QByteArray line = file.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields[11].toLongLong() + fields[12].toLongLong()) * 1000 / ::sysconf(_SC_CLK_TCK);
}

} // namespace

// Thousands of cheers take seconds of work (a minute at most under a sanitizer; more than two before), and a
// link sent after them is answered right after.
TEST(LinkFlood, AFullMessageOfCheersIsAnsweredPromptly)
{
    AppHome home;
    adoptPet(home);
    auto app = home.start();
    ASSERT_TRUE(waitUntilListening(home.runtime()));

    const qint64 before = processorMs(app->processId());
    ASSERT_GE(before, 0);
    auto later = home.start(fullMessage(QStringLiteral("nookling://flood-start"), QStringLiteral("nookling://cheer"),
                                        QStringLiteral("nookling://flood-end")));
    ASSERT_TRUE(later->waitForFinished(kAppPatienceMs));
    EXPECT_EQ(later->exitCode(), 0);
    const QByteArray output = waitForOutput(*app, kEnded, 240000);
    const qint64 work = processorMs(app->processId()) - before;
    EXPECT_TRUE(output.contains(kStarted)) << output.constData();
    ASSERT_TRUE(output.contains(kEnded)) << "no answer after " << work << " ms of work";
    EXPECT_LT(work, 60000);

    auto next = home.start({QStringLiteral("nookling://next")});
    ASSERT_TRUE(next->waitForFinished(kAppPatienceMs));
    EXPECT_TRUE(waitForOutput(*app, "Unknown command received: next\n").contains("next"));
    stopAndCollect(*app);
}

// A quit request in the middle of thousands of links ends the app at once: the links still waiting never
// run, and what ran is saved. A flood that ended before the request came proves nothing: it is tried again.
TEST(LinkFlood, SigtermDuringAFloodEndsTheAppBeforeTheRestRunsWithThePetSaved)
{
    bool duringTheFlood = false;
    for (int attempt = 0; attempt < 3 && !duringTheFlood; ++attempt) {
        AppHome home;
        adoptPet(home);
        auto app = home.start();
        ASSERT_TRUE(waitUntilListening(home.runtime()));
        const QStringList message = fullMessage(QStringLiteral("nookling://flood-start"),
                                                QStringLiteral("nookling://hydrate"), QStringLiteral("nookling://flood-end"));
        auto later = home.start(message);
        ASSERT_TRUE(later->waitForFinished(kAppPatienceMs));
        QByteArray output = waitForOutput(*app, kStarted);
        ASSERT_TRUE(output.contains(kStarted)) << output.constData();
        duringTheFlood = !output.contains(kEnded);
        sendSignal(*app, SIGTERM);
        output += stopAndCollect(*app);
        if (!duringTheFlood)
            continue;
        EXPECT_FALSE(output.contains(kEnded)) << "the waiting links ran before the app ended";
        // The hydrates that ran are in the saved pet.
        const auto pet = StorageService::decode(readFile(home.stateFile()));
        EXPECT_GE(pet->dailyStats().hydrationCount, 1);
        EXPECT_LT(pet->dailyStats().hydrationCount, message.size() - 2);
    }
    EXPECT_TRUE(duringTheFlood) << "each flood ended before the quit request was sent";
}

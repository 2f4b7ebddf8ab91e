// The real nookling (offscreen) taking one later launch's message filled with links to the listener's bound.
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "support/AppHome.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <csignal>
#include <limits>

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

} // namespace

// Thousands of cheers run within seconds (within a minute on a loaded machine; more than two before), and a
// link sent after them is answered right after.
TEST(LinkFlood, AFullMessageOfCheersIsAnsweredPromptly)
{
    AppHome home;
    adoptPet(home);
    auto app = home.start();
    ASSERT_TRUE(waitUntilListening(home.runtime()));

    QElapsedTimer t;
    t.start();
    auto later = home.start(fullMessage(QStringLiteral("nookling://flood-start"), QStringLiteral("nookling://cheer"),
                                        QStringLiteral("nookling://flood-end")));
    ASSERT_TRUE(later->waitForFinished(10000));
    EXPECT_EQ(later->exitCode(), 0);
    const QByteArray output = waitForOutput(*app, kEnded, 60000);
    EXPECT_TRUE(output.contains(kStarted)) << output.constData();
    EXPECT_TRUE(output.contains(kEnded)) << "no answer after " << t.elapsed() << " ms";

    if (output.contains(kEnded)) {
        auto next = home.start({QStringLiteral("nookling://next")});
        ASSERT_TRUE(next->waitForFinished(10000));
        EXPECT_TRUE(waitForOutput(*app, "Unknown command received: next\n", 5000).contains("next"));
    }
    stopAndCollect(*app);
}

// A quit request in the middle of thousands of links ends the app at once, with what ran saved. One exit
// on a loaded machine can take longer than usual: the fastest of three tries counts.
TEST(LinkFlood, SigtermDuringAFloodEndsTheAppWithinTwoSecondsWithThePetSaved)
{
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int attempt = 0; attempt < 3 && fastest >= 2000; ++attempt) {
        AppHome home;
        adoptPet(home);
        auto app = home.start();
        ASSERT_TRUE(waitUntilListening(home.runtime()));
        auto later =
            home.start(fullMessage(QStringLiteral("nookling://flood-start"), QStringLiteral("nookling://hydrate"),
                                   QStringLiteral("nookling://flood-end")));
        ASSERT_TRUE(later->waitForFinished(10000));
        const QByteArray output = waitForOutput(*app, kStarted, 20000);
        ASSERT_TRUE(output.contains(kStarted)) << output.constData();

        QElapsedTimer t;
        t.start();
        sendSignal(*app, SIGTERM);
        if (!app->waitForFinished(2000)) {
            app->kill();
            app->waitForFinished(5000);
            continue;
        }
        fastest = std::min(fastest, t.elapsed());
        EXPECT_EQ(app->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app->exitCode(), 0);
        // The hydrates that ran are in the saved pet.
        const auto pet = StorageService::decode(readFile(home.stateFile()));
        EXPECT_GE(pet->dailyStats().hydrationCount, 1);
    }
    EXPECT_LT(fastest, 2000) << "still running 2 s after SIGTERM, three times";
}

// The real nookling without XDG_RUNTIME_DIR, with someone already listening at the shared name in /tmp that
// older versions used.
#include "support/AppHome.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>

// Older versions listened at a fixed name in /tmp when XDG_RUNTIME_DIR was unset, where another user could
// listen first and receive the links.
TEST(SharedSocketName, AListenerAtTheSharedTmpNameGetsNothing)
{
    AppHome home;
    // The shared folder is the app's temporary folder; here one inside the home, so that what Qt itself
    // makes there without XDG_RUNTIME_DIR goes away with it.
    const QString tmp = home.path() + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    const QString data = home.path() + QStringLiteral("/.local/share");
    const QByteArray key = QCryptographicHash::hash(data.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    QLocalServer squatter;
    ASSERT_TRUE(
        squatter.listen(tmp + QStringLiteral("/nookling-") + QString::fromLatin1(key) + QStringLiteral(".sock")));

    QProcessEnvironment env = home.environment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), tmp);
    auto process = home.start({QStringLiteral("nookling://hello")}, env);
    EXPECT_TRUE(waitUntilListening(home.path() + QStringLiteral("/.cache/Nookling")));
    EXPECT_EQ(process->state(), QProcess::Running);
    EXPECT_FALSE(squatter.hasPendingConnections());
    // The link's command runs in a later turn of the event loop than the one that starts listening.
    QByteArray output = waitForOutput(*process, "Unknown command received: hello\n");
    output += stopAndCollect(*process);
    EXPECT_TRUE(output.contains("Unknown command received: hello\n")) << output.constData();
}

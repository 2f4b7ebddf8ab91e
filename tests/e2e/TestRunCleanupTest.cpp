// What a test process leaves in the temporary folder: nothing.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

// Each test process cleans up what it made in the temporary folder (its HOME included).
TEST(TestRunCleanup, ATestRunLeavesNothingInTheTemporaryFolder)
{
    QTemporaryDir tmp;
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp.path());
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    // One test in a process of its own; it ends with a settings change not yet written.
    run.start(QStringLiteral(NOOK_CORE_TESTS_BINARY),
              {QStringLiteral("--gtest_filter=StorageServiceTest.HandWrittenTextInTheSettingsIsReadAsData")});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAll().constData();
    const QStringList left =
        QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

/*
 * Runs a test program as a parent that first lists the selected tests through one child, then
 * starts one child per test, each filtered to that single test. Every child is marked by an
 * environment variable, so it runs its tests instead of spawning children of its own. The parent
 * collects the failures, prints a summary in GoogleTest's style and turns that into an exit
 * status.
 */
#include "support/ProcessPerTest.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

// Set in every child's environment; its presence alone, not its value, makes
// runEachTestInAProcessOfItsOwn step aside.
constexpr const char* kChild = "NOOK_TEST_CHILD";

// The arguments without GoogleTest's own: the children get a filter of their own and nothing to repeat.
QStringList passedOn(int argc, char** argv)
{
    QStringList args;
    // Starts at 1 to skip the program path, which child() is given separately.
    for (int i = 1; i < argc; ++i)
        if (!QByteArray(argv[i]).startsWith("--gtest_"))
            args.append(QString::fromLocal8Bit(argv[i]));
    return args;
}

// The caller owns the returned process and must delete it; this does not wait for it to start.
QProcess* child(const char* program, const QStringList& args, QProcess::ProcessChannelMode channels)
{
    auto* process = new QProcess;
    process->setProcessChannelMode(channels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChild), QStringLiteral("1"));
    process->setProcessEnvironment(env);
    process->start(QString::fromLocal8Bit(program), args);
    return process;
}

// The full names of the tests the filter selects, as `--gtest_list_tests` prints them.
QStringList selectedTests(const char* program, const QStringList& args)
{
    // The run's own filter is added back explicitly, since passedOn dropped every --gtest_ flag.
    QProcess* lister = child(program, args + QStringList{QStringLiteral("--gtest_list_tests"),
                                                         QStringLiteral("--gtest_filter=") +
                                                             QString::fromStdString(GTEST_FLAG_GET(filter))},
                              QProcess::ForwardedErrorChannel);
    lister->waitForFinished(60000);
    QStringList names;
    QString suite;
    for (const QByteArray& raw : lister->readAllStandardOutput().split('\n')) {
        // Drops anything after '#', where the listing notes a parameter, so "  Case/0  #
        // GetParam() = 3" becomes "Case/0".
        const QString line = QString::fromLocal8Bit(raw).section(u'#', 0, 0).trimmed();
        if (line.isEmpty())
            continue;
        // Suite lines start at the margin and end in '.', so joining a suite with an indented name
        // gives "Suite.Name".
        if (!raw.startsWith(' '))
            suite = line;
        else
            names.append(suite + line);
    }
    delete lister;
    return names;
}

} // namespace

std::optional<int> runEachTestInAProcessOfItsOwn(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kChild) || GTEST_FLAG_GET(list_tests))
        return std::nullopt;
    const QStringList args = passedOn(argc, argv);
    QStringList tests = selectedTests(argv[0], args);
    // With zero or one test there is nothing to separate, so this process runs them itself.
    if (tests.size() <= 1)
        return std::nullopt;
    if (GTEST_FLAG_GET(shuffle)) {
        unsigned seed = unsigned(GTEST_FLAG_GET(random_seed));
        if (seed == 0)
            seed = std::random_device()() % 99999 + 1;
        std::shuffle(tests.begin(), tests.end(), std::mt19937(seed));
        std::printf("Note: each test in a process of its own, shuffled with seed %u\n", seed);
        std::fflush(stdout);
    }
    QStringList failed;
    for (const QString& test : tests) {
        QProcess* run =
            child(argv[0], args + QStringList{QStringLiteral("--gtest_filter=") + test}, QProcess::ForwardedChannels);
        // A timeout of -1 waits with no limit, so tests run one after another, never in parallel.
        run->waitForFinished(-1);
        // A crash counts as a failure, the same as a nonzero exit.
        if (run->exitStatus() != QProcess::NormalExit || run->exitCode() != 0)
            failed.append(test);
        delete run;
    }
    std::printf("[==========] %lld tests, each in a process of its own: %lld failed\n", qlonglong(tests.size()),
                qlonglong(failed.size()));
    for (const QString& test : failed)
        std::printf("[  FAILED  ] %s\n", qPrintable(test));
    std::fflush(stdout);
    return failed.isEmpty() ? 0 : 1;
}

/*
 * Tests a launch-at-login switch built on XDG desktop entries: it writes, hides or deletes a
 * nookling.desktop entry in the user's autostart folder, and tells whether it is on from the
 * user's entry, or from a system one when the user has none. A fixture roots the user and system
 * config folders in a temporary folder and makes a shell script as the program, which records its
 * argument count and arguments in a marker file. Cases cover quoting of the Exec value, overriding
 * a system entry, an entry whose program is gone, an autostart path that is not a folder, and a
 * real start through dex when it is installed.
 */
#include "platform/XdgAutostartLogin.h"

#include "support/CaptureStdout.h"
#include "support/TestFiles.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// A user and a system config folder in a temporary folder, and a program to start that writes its
// arguments to a file.
class XdgAutostartLoginTest : public ::testing::Test
{
protected:
    // Every helper builds paths under m_root, so a temporary folder that could not be made stops
    // the test before any file is written.
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    // user() and system() become the provider's config folders; systemEntry is where the system's
    // autostart entry would sit.
    QString user() const { return m_root.path() + QStringLiteral("/config"); }
    QString system() const { return m_root.path() + QStringLiteral("/xdg"); }
    QString systemEntry() const { return system() + QStringLiteral("/autostart/nookling.desktop"); }
    QString marker() const { return m_root.path() + QStringLiteral("/started"); }

    // An executable script at `folder`/nookling that records how it was started.
    QString makeProgram(const QString& folder)
    {
        // The script writes to a .part file and renames it, so the marker appears only complete;
        // printf gives the count and then each argument, each followed by a bar, so a start with
        // no arguments writes 0|.
        const QString path = m_root.path() + u'/' + folder + QStringLiteral("/nookling");
        const QByteArray to = marker().toUtf8();
        writeFile(path,
                  "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + to + ".part' && mv '" + to + ".part' '" + to + "'\n");
        // Owner read, write and execute, so the entry's TryExec finds an executable file.
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    // Each call builds a new provider over the same folders, so any state is only in the files.
    XdgAutostartLogin login(const QString& program) const { return XdgAutostartLogin(program, user(), {system()}); }

    QTemporaryDir m_root;
};

} // namespace

TEST(XdgAutostartExec, ProgramsAreQuotedAndEscapedForTheEntry)
{
    // A plain path stays bare; a space or one of the special characters wraps it in double quotes;
    // % is doubled either way, so /opt/100%/nookling gives /opt/100%%/nookling; a newline becomes
    // a backslash and n.
    const struct
    {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/bin/nookling", "/usr/bin/nookling"},
        {"/opt/my apps/nookling", "\"/opt/my apps/nookling\""},
        {"/opt/100%/nookling", "/opt/100%%/nookling"},
        {"/opt/a b%u/nookling", "\"/opt/a b%%u/nookling\""},
        // Inside quotes ", `, $ and \ take a backslash; then every backslash is doubled for the key file.
        {"/o/$x\"q`b\\c", "\"/o/\\\\$x\\\\\"q\\\\`b\\\\\\\\c\""},
        {"/o/it's", "\"/o/it's\""},
        {"/o/line\nbreak", "\"/o/line\\nbreak\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(XdgAutostartLogin::execValue(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec)) << c.program;
}

TEST_F(XdgAutostartLoginTest, OnWritesAValidEntryAndOffRemovesIt)
{
    // A folder name with a space and a percent forces both the quotes and the %% in Exec.
    const QString program = makeProgram(QStringLiteral("my apps 100%"));
    XdgAutostartLogin provider = login(program);
    // With no entry anywhere the switch is off, and switching off what is already off still
    // reports success.
    EXPECT_FALSE(provider.isEnabled());
    EXPECT_TRUE(provider.setEnabled(false)) << "already off";

    EXPECT_TRUE(provider.setEnabled(true));
    EXPECT_TRUE(provider.isEnabled());
    QByteArray exec = program.toUtf8();
    exec.replace("%", "%%");
    // The entry holds exactly these keys in this order: Exec quoted with % doubled, TryExec the
    // plain path.
    EXPECT_EQ(readFile(provider.userEntryPath()), "[Desktop Entry]\nType=Application\nName=Nookling\nExec=\"" + exec +
                                                      "\"\nTryExec=" + program.toUtf8() + "\n");
    // Checked only when desktop-file-validate is installed; without it this part is skipped
    // silently.
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (!validator.isEmpty()) {
        QProcess validate;
        validate.start(validator, {provider.userEntryPath()});
        ASSERT_TRUE(validate.waitForFinished(10000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().constData();
    }
    EXPECT_TRUE(provider.setEnabled(true)) << "already on";

    // With no system entry to hide, switching off deletes the user's file.
    EXPECT_TRUE(provider.setEnabled(false));
    EXPECT_FALSE(QFile::exists(provider.userEntryPath()));
    EXPECT_FALSE(provider.isEnabled());
}

TEST_F(XdgAutostartLoginTest, TheUsersEntryOverridesTheSystemsAndOffHidesIt)
{
    const QString program = makeProgram(QStringLiteral("bin"));
    XdgAutostartLogin provider = login(program);
    // A system entry alone turns it on; switching off must leave that file and write a user entry
    // with Hidden=true that overrides it.
    writeFile(systemEntry(), "[Desktop Entry]\nType=Application\nName=Nookling\nExec=nookling\n");
    EXPECT_TRUE(provider.isEnabled());

    EXPECT_TRUE(provider.setEnabled(false));
    EXPECT_FALSE(provider.isEnabled());
    EXPECT_TRUE(readFile(provider.userEntryPath()).contains("\nHidden=true\n"));
    EXPECT_TRUE(QFile::exists(systemEntry()));

    EXPECT_TRUE(provider.setEnabled(true));
    EXPECT_TRUE(provider.isEnabled());
    // Switching back on rewrites the user entry without Hidden.
    EXPECT_FALSE(readFile(provider.userEntryPath()).contains("Hidden"));

    const struct
    {
        const char* name;
        QByteArray entry;
        bool enabled;
    } entries[] = {
        {"hidden", "[Desktop Entry]\nHidden=true\n", false},
        {"switched off for the session", "[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", false},
        {"switched on for the session", "[Desktop Entry]\nX-GNOME-Autostart-enabled=true\nExec=x\n", true},
        {"keys of another group do not count", "[Desktop Entry]\nExec=x\n[Desktop Action a]\nHidden=true\n", true},
        {"a program that is gone", "[Desktop Entry]\nExec=/nowhere/nookling\nTryExec=/nowhere/nookling\n", false},
        {"a program found on the PATH", "[Desktop Entry]\nExec=sh\nTryExec=sh\n", true},
    };
    // Each entry replaces the user's file while the system entry stays: Hidden or
    // X-GNOME-Autostart-enabled=false in the Desktop Entry group means off, keys in other groups
    // do not count, and a TryExec that finds no executable, by path or on PATH, means off.
    for (const auto& e : entries) {
        writeFile(provider.userEntryPath(), e.entry);
        EXPECT_EQ(provider.isEnabled(), e.enabled) << e.name;
    }
}

TEST_F(XdgAutostartLoginTest, AnEntryForAProgramThatIsGoneIsRewritten)
{
    const QString oldProgram = makeProgram(QStringLiteral("old"));
    // An entry is written for the old program, which is then deleted, so its TryExec names
    // nothing.
    ASSERT_TRUE(login(oldProgram).setEnabled(true));
    QFile::remove(oldProgram);

    const QString program = makeProgram(QStringLiteral("new"));
    XdgAutostartLogin provider = login(program);
    // The leftover entry counts as off, and switching on must rewrite it with the new program's
    // TryExec.
    EXPECT_FALSE(provider.isEnabled());
    EXPECT_TRUE(provider.setEnabled(true));
    EXPECT_TRUE(provider.isEnabled());
    EXPECT_TRUE(readFile(provider.userEntryPath()).contains("TryExec=" + program.toUtf8()));
}

TEST_F(XdgAutostartLoginTest, AFolderThatCannotBeWrittenAnswersFalseWithOneLine)
{
    const QString program = makeProgram(QStringLiteral("bin"));
    // A file where the autostart folder should be (root ignores permissions, so they would not do).
    writeFile(user() + QStringLiteral("/autostart"), "not a folder");
    XdgAutostartLogin provider = login(program);
    CaptureStdout out;
    // setEnabled must fail, isEnabled stay false, and exactly one line be printed, starting with
    // the error prefix.
    EXPECT_FALSE(provider.setEnabled(true));
    EXPECT_FALSE(provider.isEnabled());
    const std::string printed = out.take();
    EXPECT_EQ(printed.rfind("LaunchAtLogin error: ", 0), 0u) << printed;
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
}

// dex (0.9) reads neither "%%" nor a backslash inside quotes as the Desktop Entry format has it, so the path
// holds only what it reads right; the quoting of the rest is checked above against desktop-file-validate.
TEST_F(XdgAutostartLoginTest, TheEntryStartsTheProgramFromAPathWithASpace)
{
    const QString dex = QStandardPaths::findExecutable(QStringLiteral("dex"));
    if (dex.isEmpty())
        GTEST_SKIP() << "dex is not installed";
    const QString program = makeProgram(QStringLiteral("my apps (1) it's #1"));
    XdgAutostartLogin provider = login(program);
    // Spaces, parentheses, a quote and # in the folder name must all reach dex as one program
    // path.
    ASSERT_TRUE(provider.setEnabled(true));

    QProcess run;
    run.start(dex, {provider.userEntryPath()});
    ASSERT_TRUE(run.waitForFinished(20000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().constData();
    // dex may leave the program running on its own.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(marker()); }, 10000));
    // 0| shows the script ran with no arguments, so no part of the path was split off as one.
    EXPECT_EQ(readFile(marker()), "0|") << "started with no arguments";
}

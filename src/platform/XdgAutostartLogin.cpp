/*
 * Reads and writes the XDG autostart entry that decides whether the program starts at login.
 * isEnabled asks readEntry and inForce about the user's entry, else the first system entry found.
 * setEnabled compares the wanted state with that answer, then writes the user's entry through
 * writeUserEntry or removes it. execValue and escapedString produce the written values, and
 * unescaped reverses them for TryExec. Nothing is cached between calls.
 */
#include "XdgAutostartLogin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstdio>
#include <optional>

namespace {

// The keys of the [Desktop Entry] group that decide whether an entry is in force.
struct Entry
{
    QString hidden;
    QString gnomeEnabled;
    // Empty when the key is absent, which inForce reads as no program to check.
    std::optional<QString> tryExec;
};

// Undoes key file escapes: \s, \n, \t and \r become their characters, and any other escaped
// character stands for itself, so a doubled backslash gives one.
QString unescaped(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        out += next == u's'   ? QChar(u' ')
               : next == u'n' ? QChar(u'\n')
               : next == u't' ? QChar(u'\t')
               : next == u'r' ? QChar(u'\r')
                              : next;
    }
    return out;
}

// Empty only when the file cannot be opened, so callers can tell a missing entry from one with no
// keys; a readable file always yields an Entry, even without a [Desktop Entry] group.
std::optional<Entry> readEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Entry entry;
    bool inGroup = false;
    // Desktop files are small; a huge one is read only in part.
    const QList<QByteArray> lines = file.read(1 << 20).split('\n');
    for (const QByteArray& raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Every group header either starts or ends the wanted group, so keys of any other group
        // are skipped.
        if (line.startsWith(u'[')) {
            inGroup = line == u"[Desktop Entry]";
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        // Lines without "=" and comments are skipped, and a key repeated later overwrites the
        // earlier value.
        if (!inGroup || line.startsWith(u'#') || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == u"Hidden")
            entry.hidden = value;
        else if (key == u"X-GNOME-Autostart-enabled")
            entry.gnomeEnabled = value;
        else if (key == u"TryExec")
            entry.tryExec = unescaped(value);
    }
    return entry;
}

// A name with a slash is checked as a path; a bare name is searched on PATH by
// QStandardPaths::findExecutable.
bool programExists(const QString& program)
{
    if (program.contains(u'/')) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

bool inForce(const Entry& entry)
{
    if (entry.hidden == u"true" || entry.gnomeEnabled == u"false")
        return false;
    // An entry whose program is gone would not start anything.
    return !entry.tryExec || programExists(*entry.tryExec);
}

void printError(const QString& why)
{
    std::printf("LaunchAtLogin error: %s\n", why.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

XdgAutostartLogin::XdgAutostartLogin(QString executable, QString userConfigDir, QStringList systemConfigDirs)
    : m_executable(std::move(executable)), m_userConfigDir(std::move(userConfigDir)),
      m_systemConfigDirs(std::move(systemConfigDirs))
{}

XdgAutostartLogin XdgAutostartLogin::forUser(const QString& executable)
{
    QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as relative entries of XDG_CONFIG_DIRS are below.
    if (home.isEmpty() || !QDir::isAbsolutePath(home))
        home = QDir::homePath() + QStringLiteral("/.config");
    QStringList dirs;
    for (const QString& dir : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir))
            dirs.append(dir);
    if (dirs.isEmpty())
        dirs.append(QStringLiteral("/etc/xdg"));
    return XdgAutostartLogin(executable, home, dirs);
}

QString XdgAutostartLogin::userEntryPath() const
{
    return m_userConfigDir + QStringLiteral("/autostart/") + QLatin1String(fileName);
}

bool XdgAutostartLogin::isEnabled() const
{
    // The user's entry, when readable, decides alone, even when it switches the program off; only
    // without it is the first readable system entry asked, in the listed order.
    if (const std::optional<Entry> own = readEntry(userEntryPath()))
        return inForce(*own);
    for (const QString& dir : m_systemConfigDirs)
        if (const std::optional<Entry> system =
                readEntry(dir + QStringLiteral("/autostart/") + QLatin1String(fileName)))
            return inForce(*system);
    return false;
}

bool XdgAutostartLogin::setEnabled(bool enabled)
{
    // Nothing is written when the state already matches, so switching on twice leaves a working
    // entry untouched.
    if (enabled == isEnabled())
        return true;
    if (enabled) {
        return writeUserEntry(
            "[Desktop Entry]\nType=Application\nName=Nookling\nExec=" + execValue(m_executable).toUtf8() +
            "\nTryExec=" + escapedString(m_executable).toUtf8() + "\n");
    }
    // Any system file, even one not in force, gets a hiding user entry, because with the user's
    // file removed the system entry would decide.
    bool systemEntry = false;
    for (const QString& dir : m_systemConfigDirs)
        systemEntry = systemEntry || QFileInfo::exists(dir + QStringLiteral("/autostart/") + QLatin1String(fileName));
    if (systemEntry)
        return writeUserEntry("[Desktop Entry]\nType=Application\nName=Nookling\nHidden=true\n");
    QFile own(userEntryPath());
    // Reached when the on state came from the user's own file; a failed removal is reported and
    // answers false.
    if (!own.remove()) {
        printError(QStringLiteral("cannot remove %1: %2").arg(own.fileName(), own.errorString()));
        return false;
    }
    return true;
}

bool XdgAutostartLogin::writeUserEntry(const QByteArray& contents)
{
    const QString folder = QFileInfo(userEntryPath()).absolutePath();
    if (!QDir().mkpath(folder)) {
        printError(QStringLiteral("cannot create the folder %1").arg(folder));
        return false;
    }
    QSaveFile file(userEntryPath());
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a short write
    // or failed commit leaves the old entry as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size() || !file.commit()) {
        printError(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
        return false;
    }
    return true;
}

// Only a leading space needs \s, since values are trimmed when read, as readEntry does; for
// example " a b" becomes "\sa b".
QString XdgAutostartLogin::escapedString(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u' ' && i == 0)
            out += QStringLiteral("\\s");
        else
            out += c;
    }
    return out;
}

QString XdgAutostartLogin::execValue(const QString& program)
{
    // Reserved characters make the argument quoted; inside quotes ", `, $ and \ take a backslash.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty program is quoted, so the Exec line still carries an argument "" rather than
    // nothing.
    bool quote = program.isEmpty();
    for (QChar c : program)
        quote = quote || reserved.contains(c);
    QString argument;
    if (quote) {
        argument = QStringLiteral("\"");
        for (QChar c : program) {
            // For example a$b contains a reserved character, so it becomes "a\$b" inside quotes;
            // escapedString then doubles that backslash in the file.
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                argument += u'\\';
            argument += c;
        }
        argument += u'"';
    } else {
        argument = program;
    }
    // A literal % is %% (field codes); then the whole is a key file string.
    argument.replace(u'%', QStringLiteral("%%"));
    return escapedString(argument);
}

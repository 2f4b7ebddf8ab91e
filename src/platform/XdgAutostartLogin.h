#pragma once

#include "platform/LaunchAtLoginProviding.h"

#include <QString>
#include <QStringList>

// The login item as an XDG autostart entry named nookling.desktop. The user's entry (in
// $XDG_CONFIG_HOME/autostart) overrides a system one (in each $XDG_CONFIG_DIRS/autostart, first found).
// On means the entry in force is neither hidden nor switched off and its program exists. Switching on
// writes the user's entry (Type, Name, Exec, TryExec) for `executable`; switching off removes the user's
// entry, or writes one that hides the system entry. Files are written whole or not at all. A failure
// prints "LaunchAtLogin error: " and why, and answers false. Every call reads the files afresh.
class XdgAutostartLogin final : public LaunchAtLoginProviding
{
public:
    static constexpr const char* fileName = "nookling.desktop";

    XdgAutostartLogin(QString executable, QString userConfigDir, QStringList systemConfigDirs);
    // The folders from XDG_CONFIG_HOME (else ~/.config) and XDG_CONFIG_DIRS (else /etc/xdg), as set now.
    static XdgAutostartLogin forUser(const QString& executable);

    bool isEnabled() const override;
    bool setEnabled(bool enabled) override;

    QString userEntryPath() const;
    // `program` as an Exec value: quoted where it needs to be, escaped for the key file, % doubled.
    static QString execValue(const QString& program);
    // `text` escaped as a key file string.
    static QString escapedString(const QString& text);

private:
    bool writeUserEntry(const QByteArray& contents);

    QString m_executable;
    QString m_userConfigDir;
    QStringList m_systemConfigDirs;
};

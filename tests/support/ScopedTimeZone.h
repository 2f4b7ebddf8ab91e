#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

#include <ctime>

// Puts the process in another local time zone (an IANA name) until it goes out of scope.
class ScopedTimeZone
{
public:
    explicit ScopedTimeZone(const char* zone) : m_hadZone(qEnvironmentVariableIsSet("TZ")), m_oldZone(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_hadZone)
            qputenv("TZ", m_oldZone);
        else
            qunsetenv("TZ");
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_hadZone;
    QByteArray m_oldZone;
};

// A wall-clock time in the current local zone, as the UTC instant a clock reports.
inline QDateTime localTime(int year, int month, int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime).toUTC();
}

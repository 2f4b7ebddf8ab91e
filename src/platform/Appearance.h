#pragma once

#include <QObject>

// Whether the desktop asks for a light or a dark appearance. Main thread only.
class Appearance : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool isDark() const = 0;

Q_SIGNALS:
    // The appearance turned dark (true) or light (false).
    void isDarkChanged(bool isDark);
};

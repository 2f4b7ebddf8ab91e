#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QSocketNotifier;

// Watches folders (never single files, one inotify watch each) for what can change a calendar: a *.ics file
// written, created, removed or renamed, or a folder appearing or going. Other names in those folders, such
// as the pet's own file saved beside the calendars, wake nothing. A folder that cannot be watched is
// skipped quietly; it is seen again at the next scan.
class IcsFolderWatcher final : public QObject
{
    Q_OBJECT
public:
    struct Folder
    {
        QString path;
        // When set, only these entries of the folder count (the parent of a calendar folder, which notices
        // that folder appear or go).
        QStringList onlyEntries;
    };

    explicit IcsFolderWatcher(QObject* parent = nullptr);
    ~IcsFolderWatcher() override;

    // Watches exactly `folders`. `knownFolders` are folders a scan walked: their removal counts even when
    // they were links.
    void setFolders(const QList<Folder>& folders, const QStringList& knownFolders);
    QStringList folders() const;

Q_SIGNALS:
    void changed();

private:
    struct Watch
    {
        QString path;
        QStringList onlyEntries;
    };

    void readEvents();
    bool counts(const Watch& watch, quint32 mask, const QString& name) const;

    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QHash<int, Watch> m_byDescriptor;
    QHash<QString, int> m_byPath;
    QSet<QString> m_knownFolders;
};

#include "MusicMonitor.h"

#include "platform/MusicEventSource.h"

MusicMonitor::MusicMonitor(MusicEventSource& source, QObject* parent) : QObject(parent), m_source(source) {}

void MusicMonitor::startMonitoring()
{
    stopMonitoring();
    m_subscription = connect(&m_source, &MusicEventSource::playbackReported, this, &MusicMonitor::applyReport);
}

void MusicMonitor::stopMonitoring()
{
    disconnect(m_subscription);
    m_subscription = {};
}

void MusicMonitor::applyReport(MusicSource, const QVariantMap& userInfo)
{
    const QVariant state = userInfo.value(QStringLiteral("Player State"));
    m_isMusicPlaying = state.typeId() == QMetaType::QString &&
                       state.toString().compare(QLatin1String("playing"), Qt::CaseInsensitive) == 0;
    Q_EMIT isMusicPlayingChanged(m_isMusicPlaying);
}

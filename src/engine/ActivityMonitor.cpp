#include "ActivityMonitor.h"

ActivityMonitor::ActivityMonitor(KeyMonitor& keys, ActiveApplicationWatcher& applications, QObject* parent)
    : QObject(parent), m_keys(keys), m_applications(applications)
{}

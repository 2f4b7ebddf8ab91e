/*
 * Mirrors the login item's state: every change goes to the provider, and the published flag is
 * always read back from it.
 */
#include "LaunchAtLoginManager.h"

#include "core/util/Observable.h"
#include "platform/LaunchAtLoginProviding.h"

LaunchAtLoginManager::LaunchAtLoginManager(LaunchAtLoginProviding& provider, QObject* parent)
    : QObject(parent), m_provider(provider)
{
    refreshStatus();
}

void LaunchAtLoginManager::refreshStatus()
{
    setIsEnabled(m_provider.isEnabled());
}

bool LaunchAtLoginManager::setLaunchAtLogin(bool enabled)
{
    const bool answer = m_provider.setEnabled(enabled);
    // Reading back means a refused change leaves the flag as the provider reports it.
    refreshStatus();
    return answer;
}

void LaunchAtLoginManager::setIsEnabled(bool value)
{
    publish(this, m_isEnabled, value);
}

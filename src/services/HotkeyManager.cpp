/*
 * Builds the hotkey manager around a key monitor it keeps by reference.
 */
#include "HotkeyManager.h"

HotkeyManager::HotkeyManager(KeyMonitor& keys, QObject* parent) : QObject(parent), m_keys(keys) {}

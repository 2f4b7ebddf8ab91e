/*
 * Gives the storage tests a fixture that clears the settings store and the config, data and legacy
 * folders before each test. Its path fields are read from StorageService and UserDefaults when the
 * fixture is constructed, before SetUp runs, so tests can compare files and printed messages
 * against them.
 */
#pragma once

// Shared by the store's fault tests: a fixture with the stored places emptied, and small helpers.
#include "core/models/PetState.h"
#include "core/persistence/StorageService.h"
#include "core/persistence/UserDefaults.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string>
#include <sys/stat.h>

// A stored document of a fresh pet with this name.
inline QByteArray storedPet(const char* name)
{
    return StorageService::encode(PetState({.name = QString::fromLatin1(name)}));
}

inline int lineCount(const std::string& text)
{
    // Counts newline characters, so a message without a final newline counts one fewer.
    return int(std::count(text.begin(), text.end(), '\n'));
}

inline bool mentions(const std::string& text, const QString& path)
{
    return text.find(path.toStdString()) != std::string::npos;
}

inline void chmodPath(const QString& path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

class StorageFaults : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserDefaults::reset();
        // The settings are reset before the folders go, so no value or file from an earlier test
        // is read.
        QDir(configFolder).removeRecursively();
        QDir(dataFolder).removeRecursively();
        QDir(StorageService::legacyAppSupportFolder()).removeRecursively();
    }

    const QString stateFile = StorageService::stateFilePath();
    const QString settingsFile = UserDefaults::filePath();
    const QString dataFolder = StorageService::appSupportFolder();
    // The folder holding the settings file, so removing it in SetUp also removes that file.
    const QString configFolder = QFileInfo(UserDefaults::filePath()).absolutePath();
};

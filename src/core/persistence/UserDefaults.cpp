#include "UserDefaults.h"

#include "core/persistence/StoredFile.h"

#include <QStandardPaths>

#include <memory>

namespace {
std::unique_ptr<QSettings> g_settings;
std::optional<QString> g_readProblem;
} // namespace

QSettings& UserDefaults::settings()
{
    if (!g_settings) {
        // Checked before QSettings opens it: opening a FIFO would block and a huge file would be read whole.
        const StoredFileRead check = readStoredFile(filePath(), maxFileBytes);
        if (check.outcome == StoredFileRead::Outcome::unreadable) {
            g_readProblem = check.problem;
            // No file name: values live in memory and every sync fails.
            g_settings = std::make_unique<QSettings>(QString(), QSettings::IniFormat);
        } else {
            g_readProblem.reset();
            g_settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                     QStringLiteral("Nookling"), QStringLiteral("Nookling"));
        }
    }
    return *g_settings;
}

void UserDefaults::reset()
{
    g_settings.reset();
    g_readProblem.reset();
}

QString UserDefaults::filePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return base.isEmpty() ? QString() : base + QStringLiteral("/Nookling/Nookling.conf");
}

std::optional<QString> UserDefaults::readProblem()
{
    settings();
    return g_readProblem;
}

bool UserDefaults::sync()
{
    QSettings& store = settings();
    store.sync();
    if (store.status() == QSettings::NoError)
        return true;
    // QSettings keeps its first error for good. A new store holding the same values, still unwritten, can
    // tell whether the next sync works.
    QList<std::pair<QString, QVariant>> values;
    for (const QString& key : store.allKeys())
        values.append({key, store.value(key)});
    reset();
    QSettings& fresh = settings();
    for (const auto& [key, value] : values)
        fresh.setValue(key, value);
    return false;
}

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

#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <initializer_list>

// Rig folders laid out like assets/puppet/<folder>/ under named roots in a temporary folder.
// Each part is a solid rectangle of a chosen size and colour.
class RigFolders
{
public:
    // The folder that holds the species folders of root `name` (created on first use).
    QString root(const QString& name) const
    {
        const QString path = m_dir.path() + u'/' + name;
        QDir().mkpath(path);
        return path;
    }

    void writePart(const QString& rootName, const QString& folder, const QString& baseName, QSize size,
                   QColor color) const
    {
        const QString dir = root(rootName) + u'/' + folder;
        QDir().mkpath(dir);
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        image.save(dir + u'/' + baseName + QStringLiteral(".png"));
    }

    void writeBytes(const QString& rootName, const QString& folder, const QString& fileName,
                    const QByteArray& bytes) const
    {
        const QString dir = root(rootName) + u'/' + folder;
        QDir().mkpath(dir);
        QFile file(dir + u'/' + fileName);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    }

    // Writes the named parts, each `size` and `color`.
    void writeRig(const QString& rootName, const QString& folder, std::initializer_list<const char*> parts,
                  QSize size = {100, 100}, QColor color = Qt::red) const
    {
        for (const char* part : parts)
            writePart(rootName, folder, QString::fromLatin1(part), size, color);
    }

private:
    QTemporaryDir m_dir;
};

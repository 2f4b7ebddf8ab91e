#pragma once

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

// Opens `field`'s own context menu, as a right-click in it does, and chooses Paste by its key; false when no
// menu showed.
inline bool pasteFromMenu(QLineEdit& field)
{
    const QPoint at = field.rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, field.mapToGlobal(at));
    QApplication::sendEvent(&field, &request);
    for (QMenu* menu : field.findChildren<QMenu*>())
        if (menu->isVisible()) {
            QTest::keyClick(menu, Qt::Key_P);
            return true;
        }
    return false;
}

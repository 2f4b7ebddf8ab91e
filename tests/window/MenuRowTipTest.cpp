#include "window/MenuRowTip.h"

#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <algorithm>

namespace {

// The tooltip windows on the screen, each as "row tip: TEXT" (the row tip is named after its text) or
// "tooltip: TEXT" (Qt's own).
QStringList shownTips()
{
    QStringList tips;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() != Qt::ToolTip)
            continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        tips << (label ? QStringLiteral("tooltip: ") + label->text() : QStringLiteral("row tip: ") + w->windowTitle());
    }
    tips.sort();
    return tips;
}

// The most tooltip windows on the screen at once, counted as each one shows.
class MostTipsAtOnce final : public QObject
{
public:
    MostTipsAtOnce() { QCoreApplication::instance()->installEventFilter(this); }
    ~MostTipsAtOnce() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->windowType() == Qt::ToolTip)
            most = std::max(most, int(shownTips().size()));
        return false;
    }

    int most = 0;
};

// A menu whose row holds a submenu that shows its lines' own tooltips, and a tip for the row.
class MenuRowTipTest : public ::testing::Test
{
public:
    MenuRowTipTest()
    {
        menu.addAction(QStringLiteral("Summon"));
        submenu->setToolTipsVisible(true);
        QAction* cut = submenu->addAction(QStringLiteral("09:51 — Roadmap review…"));
        cut->setEnabled(false);
        cut->setToolTip(QStringLiteral("09:51 — Roadmap review with the whole team"));
        submenu->addAction(QStringLiteral("10:00 — Standup"))->setEnabled(false);
        submenu->addAction(QStringLiteral("Join: 11:00 — Planning…"))
            ->setToolTip(QStringLiteral("11:00 — Planning with the whole team"));
        submenu->addSeparator();
        submenu->addAction(QStringLiteral("Refresh"));
        menu.addMenu(submenu);
        menu.addAction(QStringLiteral("Quit"));
        MenuRowTip::setText(*submenu->menuAction(), kWhole);
        tip.follow(*submenu);
    }

    ~MenuRowTipTest() override { QToolTip::hideText(); }

    static void settle() { QCoreApplication::processEvents(); }

    // Opens the menu and rests the pointer on the row, which opens its submenu.
    void restOnTheRow()
    {
        menu.popup(QPoint(100, 100));
        settle();
        QTest::mouseMove(&menu, menu.actionGeometry(submenu->menuAction()).center());
        ASSERT_TRUE(waitUntil([&] { return submenu->isVisible() && tip.isVisible(); }));
    }

    const QString kWhole = QStringLiteral("Next: Roadmap review with the whole team");
    MostTipsAtOnce tipsAtOnce;
    QMenu menu;
    QMenu* submenu = new QMenu(QStringLiteral("Next: Roadmap review…"), &menu);
    MenuRowTip tip{menu};
};

} // namespace

// The pointer rests on a line of the row's open submenu. A line with a tooltip of its own shows it alone: the row's
// tip goes before it shows, and comes back once it has gone while the row is still the active one (a line the
// pointer makes active ends the row's tip). A line without one leaves the row's tip as it is. Never two at once.
TEST_F(MenuRowTipTest, OneTipAtATimeWhileThePointerRestsOnALineOfTheSubmenu)
{
    struct Case
    {
        const char* name;
        int line;
        const char* whileResting;
        const char* after;
    };
    const Case cases[] = {
        {"a greyed line with its own tooltip", 0, "tooltip: 09:51 — Roadmap review with the whole team",
         "row tip: Next: Roadmap review with the whole team"},
        {"a greyed line without one", 1, "row tip: Next: Roadmap review with the whole team",
         "row tip: Next: Roadmap review with the whole team"},
        {"a line it makes active, with its own tooltip", 2, "tooltip: 11:00 — Planning with the whole team", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restOnTheRow();
        ASSERT_EQ(shownTips(), QStringList{QStringLiteral("row tip: ") + kWhole});

        QAction* line = submenu->actions().at(c.line);
        const QPoint at = submenu->actionGeometry(line).center();
        QTest::mouseMove(submenu, at);
        settle();
        QHelpEvent rest(QEvent::ToolTip, at, submenu->mapToGlobal(at));
        QCoreApplication::sendEvent(submenu, &rest);
        settle();
        EXPECT_EQ(shownTips().join(u'|').toStdString(), c.whileResting);

        QToolTip::hideText();
        EXPECT_TRUE(waitUntil([&] { return !QToolTip::isVisible() && shownTips().join(u'|') == c.after; }))
            << shownTips().join(u'|').toStdString();
        menu.hide();
        settle();
        EXPECT_TRUE(shownTips().isEmpty());
    }
    EXPECT_EQ(tipsAtOnce.most, 1);
}

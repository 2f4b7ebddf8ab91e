#include "ui/puppet/PuppetPetView.h"

#include "support/PetScene.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// Every key press publishes on the activity monitor; the puppet reads only the category, on its own frames,
// so typing alone never repaints it.
TEST(PuppetPetViewTyping, KeyPressesDoNotRepaintThePuppet)
{
    PetScene scene;
    PetState state;
    PuppetPetView view(state, scene.puppetSources());
    view.resize(100, 100);
    view.show();
    QCoreApplication::processEvents();
    PaintCounter counter;
    view.installEventFilter(&counter);

    for (int i = 0; i < 599; ++i)
        scene.keys.pressKey();
    QCoreApplication::processEvents();
    EXPECT_EQ(scene.activity.keystrokeCount(), 599);
    EXPECT_EQ(counter.paints, 0);

    // The category shows on the next frame the display ticker asks for.
    scene.applications.activate(QStringLiteral("XTerm"), QStringLiteral("xterm"));
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 0);
    scene.timers.advanceMs(scene.ticker.intervalMs());
    QCoreApplication::processEvents();
    EXPECT_GE(counter.paints, 1);
    EXPECT_EQ(scene.activity.activeAppCategory(), FrontmostAppCategory::coding);
}

} // namespace

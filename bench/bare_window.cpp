// The yardstick for the desktop benchmark: a frameless translucent 140 x 140 point window, on top like the
// pet's panel, repainted 60 times a second while painting nothing. What any Qt window animating at the
// display rate costs on this desktop.
//
//   bare_window [--fps N]
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <cstdlib>

namespace {

class BareWindow final : public QWidget
{
public:
    BareWindow()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    {
        setWindowTitle(QStringLiteral("bare_window"));
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFixedSize(140, 140);
    }

protected:
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    int fps = 60;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--fps") == 0)
            fps = std::max(1, std::atoi(argv[i + 1]));

    BareWindow window;
    window.move(40, 40);
    window.show();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &window, qOverload<>(&QWidget::update));
    timer.start(1000 / fps);
    return app.exec();
}

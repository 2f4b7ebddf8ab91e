#pragma once

class QCoreApplication;

// SIGINT, SIGTERM and SIGHUP end the event loop cleanly, so the shutdown sequence runs and saves.
namespace UnixSignals {
void quitOnTermination(QCoreApplication* app);
}

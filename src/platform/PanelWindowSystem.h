#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>

class QWindow;

// What a floating panel that repaints all of itself on a clock of its own asks of the window system beyond
// Qt: a move in one request, a shape cut from a 1-bit silhouette, and none of the events that would only
// make Qt repeat work. Each call answers whether it was done; where it was not, the caller does the same
// through Qt. `window` must have its native window. Main thread only.
class PanelWindowSystem
{
public:
    virtual ~PanelWindowSystem() = default;

    // Puts the window's top-left corner at `topLeft` (Qt's global coordinates) without Qt's size hints and
    // frame queries. Qt's record of the position may then lag (see dropRedundantEvents()).
    virtual bool moveWindow(QWindow& window, QPoint topLeft) = 0;

    // Cuts the window to the set pixels of `silhouette` (a 1-bit image whose device pixel ratio says how many
    // of its pixels make a point), its top-left corner at `offset` points in the window. An empty silhouette
    // hides every pixel; a null one gives the window back its whole rectangle.
    virtual bool setWindowShape(QWindow& window, const QImage& silhouette, QPoint offset) = 0;
    // Limits where the window takes pointer events to `region` (points in the window); elsewhere clicks go
    // to the windows below. An empty region gives the window back its whole rectangle.
    virtual bool setInputRegion(QWindow& window, const QRegion& region) = 0;

    // From now on, while the window is shown, its expose events are dropped (its owner repaints all of it
    // on every tick, so a shape change need not be repainted twice), and so are the notices of the moves
    // made by moveWindow() (Qt would ask for the frame's extents after each). Qt's record of the window's
    // position then stays where Qt last put it; mapping and every other change still reach Qt.
    virtual bool dropRedundantEvents(QWindow& window) = 0;
};

// Where Qt does it all (offscreen, tests, other platforms): nothing is done here.
class NoPanelWindowSystem final : public PanelWindowSystem
{
public:
    bool moveWindow(QWindow&, QPoint) override { return false; }
    bool setWindowShape(QWindow&, const QImage&, QPoint) override { return false; }
    bool setInputRegion(QWindow&, const QRegion&) override { return false; }
    bool dropRedundantEvents(QWindow&) override { return false; }
};

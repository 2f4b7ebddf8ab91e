#pragma once

#include <QPointF>

#include <array>
#include <optional>

// The pet's drag, from pointer positions in global coordinates (y down) and event times in milliseconds.
// A press becomes a drag once the pointer is 3 points from where it went down; the release reports the
// final translation and where the pointer would have come to rest from its speed at release. A drag also
// ends when its button is found up without a release (see buttonFoundUp()). Pure.
class PetDragGesture
{
public:
    static constexpr double minimumDistance = 3;
    // Only the pointer's last moments count towards its release speed.
    static constexpr qint64 velocityWindowMs = 100;
    // A flicked pointer coasts on like a flicked list: its speed times this many seconds.
    static constexpr double projectionSeconds = 0.5;

    struct Release
    {
        bool wasDrag = false;
        QPointF translation;
        QPointF predictedEndTranslation;
    };

    void press(QPointF global, qint64 timeMs);
    // The translation from the press point, once (and as long as) the press is a drag.
    std::optional<QPointF> move(QPointF global, qint64 timeMs);
    // Ends the press. A press that never became a drag is a click (`wasDrag` false).
    Release release(QPointF global, qint64 timeMs);
    // The button was found up while pressed, and no release came: it went astray (let go over another
    // monitor or outside the window, or another client took the pointer). A drag ends as a drop: the
    // translation to `global`, else to the last point seen, with nothing to toss it by. A press that is no
    // drag yet is left for its release, which may still be on its way, but moves no longer make it a drag.
    // The release when a drag ended; nothing otherwise.
    std::optional<Release> buttonFoundUp(std::optional<QPointF> global = std::nullopt);

    bool isPressed() const { return m_pressPoint.has_value(); }
    bool isDragging() const { return m_isDragging; }

private:
    struct Sample
    {
        QPointF point;
        qint64 timeMs = 0;
    };

    void record(QPointF global, qint64 timeMs);
    QPointF lastPoint() const;
    QPointF releaseVelocity() const; // points per second

    std::optional<QPointF> m_pressPoint;
    bool m_isDragging = false;
    // The press's button was found up before it became a drag.
    bool m_buttonUp = false;
    // The latest samples, oldest overwritten first.
    std::array<Sample, 16> m_samples{};
    size_t m_sampleCount = 0;
    size_t m_next = 0;
};

// The motion engine's toss velocity (points per physics tick, y up) for a release with translation `t` and
// predicted end `p` (global, y down): 5 % of the distance still to travel, x within ±8 and y within ±10.
QPointF tossVelocity(QPointF t, QPointF p);

#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointF>

// The pet window's shared state between pointer events: whether the HUD panel shows, and the stroke counter
// of hover petting. Nothing persists it. Main thread only.
//
// Published fields announce every assignment, also of an equal value (core/util/Observable.h).
class PetUIViewModel : public QObject
{
    Q_OBJECT
public:
    explicit PetUIViewModel(QObject* parent = nullptr);

    // Hover samples above this y (view coordinates of the 120-point pet view, y down) stroke the head.
    static constexpr double headRegionBottom = 50;
    // Movement along x between two head samples that counts as a stroke (strictly more).
    static constexpr double strokeThreshold = 3.5;
    static constexpr qint64 strokesPerReaction = 4;
    // Least time between two petting reactions (strictly more).
    static constexpr double reactionCooldownSeconds = 2.5;

    static bool isInHeadRegion(QPointF location) { return location.y() < headRegionBottom; }

    // One hover sample over the head at `x`, taken at `now`. Counts a stroke when x moved more than the
    // threshold since the previous head sample; every fourth stroke empties the counter and, when the
    // cool-down has passed, starts a reaction at `now`. Answers whether a reaction starts.
    bool countHeadSample(double x, const QDateTime& now);

    // --- published fields ---
    bool isShowingHUD() const { return m_isShowingHUD; }
    QDateTime lastPetTimestamp() const { return m_lastPetTimestamp; }
    qint64 petStrokeCount() const { return m_petStrokeCount; }
    double lastHoverX() const { return m_lastHoverX; }

    void setIsShowingHUD(bool value);
    void setLastPetTimestamp(const QDateTime& value);
    void setPetStrokeCount(qint64 value);
    void setLastHoverX(double value);

Q_SIGNALS:
    void changed();

    void isShowingHUDChanged(bool value);

private:
    template <typename T, typename Arg> void assign(T& field, const T& value, void (PetUIViewModel::*signal)(Arg));

    bool m_isShowingHUD = false;
    // The distant past, so the first reaction is never held back.
    QDateTime m_lastPetTimestamp = QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC);
    qint64 m_petStrokeCount = 0;
    double m_lastHoverX = 0;
};

#pragma once

#include <QObject>

// The stretch coach. Stand-in holding the targets the puppet view reads, until the coach is built.
class StretchEngine : public QObject
{
    Q_OBJECT
public:

    bool isActive() const { return m_isActive; }
    double targetHeadTilt() const { return m_targetHeadTilt; }
    double targetArmLRot() const { return m_targetArmLRot; }
    double targetArmRRot() const { return m_targetArmRRot; }

    // For tests and previews until the coach drives these.
    void setTargets(bool active, double headTilt, double armL, double armR)
    {
        m_isActive = active;
        m_targetHeadTilt = headTilt;
        m_targetArmLRot = armL;
        m_targetArmRRot = armR;
    }

private:
    bool m_isActive = false;
    double m_targetHeadTilt = 0;
    double m_targetArmLRot = 0;
    double m_targetArmRRot = 0;
};

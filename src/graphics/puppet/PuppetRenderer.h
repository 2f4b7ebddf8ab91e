#pragma once

#include "graphics/props/PuppetPropArt.h"
#include "graphics/puppet/PuppetAssembly.h"
#include "graphics/puppet/PuppetBundle.h"

#include <QImage>

#include <array>
#include <memory>

class QPainter;

// Paints assembled frames. Keeps every rig part scaled once to its drawn size times the device pixel ratio
// (read from the bundle's files for it, the originals let go), and every prop drawn once at that ratio; a
// change of bundle, ratio or appearance rebuilds them, so painting a frame decodes, scales and allocates
// nothing. The parts are decoded side by side on the shared thread pool. Main thread only.
class PuppetRenderer
{
public:
    PuppetRenderer();
    ~PuppetRenderer();

    void setBundle(std::shared_ptr<const PuppetBundle> bundle);
    const std::shared_ptr<const PuppetBundle>& bundle() const { return m_bundle; }
    void setDevicePixelRatio(double ratio);
    void setDarkAppearance(bool dark);

    // Natural sizes of the current bundle's images (empty when absent).
    const std::array<QSizeF, kPuppetPartCount>& partSizes() const { return m_partSizes; }

    // Starts scaling the bundle's parts for the current ratio in the background, for the next paint at that
    // ratio to find them ready (or to wait for the rest): a first frame need not wait for all the decoding.
    void prepareParts();

    // Draws `frame` with the figure's box centred at `boxCentre` (in the painter's coordinates).
    void paint(QPainter& painter, const PuppetFrame& frame, QPointF boxCentre);

private:
    struct PartJobs;
    std::shared_ptr<PartJobs> startParts() const;
    void rebuildParts();
    void rebuildProps();

    std::shared_ptr<const PuppetBundle> m_bundle;
    double m_ratio = 1;
    bool m_dark = false;
    bool m_partsDirty = true;
    bool m_propsDirty = true;
    std::array<QSizeF, kPuppetPartCount> m_partSizes{};
    std::array<QImage, kPuppetPartCount> m_parts;
    std::shared_ptr<PartJobs> m_pendingParts;
    std::array<PuppetPropImage, kPuppetPropCount> m_props;
};

/*
 * Keeps the rig's parts scaled to their drawn pixel size and the props drawn at the current device
 * pixel ratio, and paints frames from these caches. Changing the bundle, ratio or appearance only
 * marks a cache dirty. prepareParts() may start the scaling early on pool threads, and paint()
 * rebuilds what is dirty before drawing, joining any pending work. A shared PartJobs splits the
 * scaling between the painting thread and up to kHelpers pool threads, and a counter gives each
 * part to one thread.
 */
#include "PuppetRenderer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <latch>
#include <vector>

#include <QPainter>
#include <QThreadPool>

namespace {

// Pool threads that read parts: a few share the decoding, more would crowd the starting process.
constexpr int kHelpers = 3;

} // namespace

// The parts of one bundle to be scaled for one ratio, shared with the pool threads that take some; a thread
// that starts after the work is done finds nothing left and only lets go of its share.
struct PuppetRenderer::PartJobs
{
    struct Job
    {
        PuppetPart part;
        QSize pixels;
        QImage scaled;
    };

    // done is declared after jobs, so the member is already filled when its size is read; the
    // parameter has been moved from.
    PartJobs(std::shared_ptr<const PuppetBundle> bundle, double ratio, std::vector<Job> jobs)
        : bundle(std::move(bundle)), ratio(ratio), jobs(std::move(jobs)), done(std::ptrdiff_t(this->jobs.size()))
    {}

    void work()
    {
        // The fetch-and-increment gives each index to exactly one thread. A thread that draws an
        // index past the end stops, so a helper that starts late does nothing.
        for (std::size_t i; (i = next++) < jobs.size();) {
            jobs[i].scaled = bundle->scaledImage(jobs[i].part, jobs[i].pixels);
            // The latch counts finished parts, not threads, so wait() returns once every part is
            // scaled, whichever thread scaled it.
            done.count_down();
        }
    }

    const std::shared_ptr<const PuppetBundle> bundle;
    const double ratio;
    std::vector<Job> jobs;
    std::atomic<std::size_t> next{0};
    std::latch done;
};

PuppetRenderer::PuppetRenderer() = default;

PuppetRenderer::~PuppetRenderer() = default;

void PuppetRenderer::setBundle(std::shared_ptr<const PuppetBundle> bundle)
{
    // The same pointer keeps both caches valid.
    if (bundle == m_bundle)
        return;
    m_bundle = std::move(bundle);
    m_partSizes = puppetPartSizes(m_bundle.get());
    m_partsDirty = true;
}

void PuppetRenderer::setDevicePixelRatio(double ratio)
{
    if (ratio == m_ratio)
        return;
    m_ratio = ratio;
    m_partsDirty = true;
    // A new ratio changes the pixel size of both parts and props; appearance affects only props.
    m_propsDirty = true;
}

void PuppetRenderer::setDarkAppearance(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    m_propsDirty = true;
}

std::shared_ptr<PuppetRenderer::PartJobs> PuppetRenderer::startParts() const
{
    std::vector<PartJobs::Job> jobs;
    for (int i = 0; i < kPuppetPartCount; ++i) {
        const auto part = PuppetPart(i);
        const QSize natural = m_bundle ? m_bundle->partSize(part) : QSize();
        // The full figure is never drawn on the rig.
        if (natural.isEmpty() || part == PuppetPart::mascotFull)
            continue;
        // The target is the natural size × kPuppetScale × ratio, rounded and at least one pixel
        // each way, so even a tiny part gets an image.
        const QSizeF drawn = QSizeF(natural) * kPuppetScale * m_ratio;
        const QSize pixels(std::max(1, int(std::lround(drawn.width()))), std::max(1, int(std::lround(drawn.height()))));
        jobs.push_back({part, pixels, {}});
    }
    auto shared = std::make_shared<PartJobs>(m_bundle, m_ratio, std::move(jobs));
    QThreadPool* pool = QThreadPool::globalInstance();
    // There are never more helpers than jobs. If the pool refuses one, no more are tried, and the
    // caller's own work() covers the rest.
    for (int helper = 0; helper < std::min(kHelpers, int(shared->jobs.size())); ++helper)
        if (!pool->tryStart([shared] { shared->work(); }))
            break;
    return shared;
}

void PuppetRenderer::prepareParts()
{
    // Work starts only when no pending job matches the current bundle and ratio, so repeated calls
    // don't queue duplicates.
    if (m_partsDirty && m_bundle &&
        !(m_pendingParts && m_pendingParts->bundle == m_bundle && m_pendingParts->ratio == m_ratio))
        m_pendingParts = startParts();
}

void PuppetRenderer::rebuildParts()
{
    m_partsDirty = false;
    std::shared_ptr<PartJobs> shared = std::move(m_pendingParts);
    // A pending job for an older bundle or ratio is dropped, while its helpers keep it alive, and
    // a fresh job starts.
    if (!shared || shared->bundle != m_bundle || shared->ratio != m_ratio)
        // Decoding is most of the work, and the frame waits for it: idle pool threads take parts alongside.
        shared = startParts();
    shared->work();
    // The painting thread scales what is left, then waits for the parts the helpers took.
    shared->done.wait();
    // Clearing first keeps parts that are missing from the new bundle from showing old images.
    m_parts = {};
    for (PartJobs::Job& job : shared->jobs)
        m_parts[std::size_t(job.part)] = std::move(job.scaled);
}

void PuppetRenderer::rebuildProps()
{
    m_propsDirty = false;
    for (int i = 0; i < kPuppetPropCount; ++i)
        m_props[std::size_t(i)] = renderPuppetProp(PuppetProp(i), m_ratio, m_dark);
}

void PuppetRenderer::paint(QPainter& painter, const PuppetFrame& frame, QPointF boxCentre)
{
    if (m_partsDirty)
        rebuildParts();
    if (m_propsDirty)
        rebuildProps();
    const QTransform original = painter.worldTransform();
    // Each layer's transform is applied in box-centred coordinates, on top of the painter's own
    // transform.
    const QTransform base = QTransform::fromTranslate(boxCentre.x(), boxCentre.y()) * original;
    const double opacity = painter.opacity();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const PlacedLayer& layer : frame) {
        painter.setWorldTransform(layer.transform * base);
        // Layer opacity multiplies with the painter's opacity, and the original is restored after
        // the loop.
        painter.setOpacity(opacity * layer.opacity);
        if (layer.isProp) {
            const PuppetPropImage& prop = m_props[std::size_t(layer.prop)];
            painter.drawImage(prop.rect, prop.image, QRectF(prop.image.rect()));
        } else {
            const QImage& image = m_parts[std::size_t(layer.part)];
            // Parts the bundle lacks, and the full figure, have null images and are skipped.
            if (image.isNull())
                continue;
            const QSizeF s = layer.size;
            // Parts are drawn centred on the layer's origin at the layer's size, whatever the
            // cached pixel size.
            painter.drawImage(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), image,
                              QRectF(image.rect()));
        }
    }
    painter.setWorldTransform(original);
    painter.setOpacity(opacity);
}

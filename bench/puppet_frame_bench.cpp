// The cost of one frame of the walking forest dragon with its props, drawn at device pixel ratio 2.
#include "graphics/puppet/PuppetAssembly.h"
#include "graphics/puppet/PuppetBundle.h"
#include "graphics/puppet/PuppetPose.h"
#include "graphics/puppet/PuppetRenderer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

namespace {

constexpr double kRatio = 2;
constexpr QSize kPanel(140, 140);

PuppetAssemblyInput walkingWithProps(const PuppetRenderer& renderer, double t)
{
    PuppetFlags flags;
    flags.isWalking = true;
    PuppetAssemblyInput in;
    in.species = PetSpecies::puppetDragon;
    in.pose = puppetPose(t, flags, {});
    in.partSizes = renderer.partSizes();
    in.propPresence[std::size_t(PuppetProp::glasses)] = 1;
    in.propPresence[std::size_t(PuppetProp::popcorn)] = 1;
    in.isFacingLeft = true;
    return in;
}

// Pose, placement and painting into a cleared image, as the view does on a tick.
void runFrames(benchmark::State& state, std::shared_ptr<const PuppetBundle> bundle)
{
    PuppetRenderer renderer;
    renderer.setBundle(std::move(bundle));
    renderer.setDevicePixelRatio(kRatio);
    QImage target(kPanel * kRatio, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(kRatio);
    const QPointF centre(kPanel.width() / 2.0, kPanel.height() / 2.0);
    double t = 7.9e8;
    {
        // Builds the caches outside the timed loop.
        QPainter warmUp(&target);
        renderer.paint(warmUp, assemblePuppet(walkingWithProps(renderer, t)), centre);
    }
    for (auto _ : state) {
        t += 1.0 / 60;
        target.fill(Qt::transparent);
        QPainter painter(&target);
        renderer.paint(painter, assemblePuppet(walkingWithProps(renderer, t)), centre);
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
    }
}

// The forest dragon's own artwork from the source tree.
std::shared_ptr<const PuppetBundle> dragonRig(benchmark::State& state)
{
    auto bundle = std::make_shared<const PuppetBundle>(PetSpecies::puppetDragon,
                                                       QStringLiteral(NOOK_SOURCE_DIR "/assets/puppet/dragon_forest"));
    if (!bundle->isLoaded()) {
        state.SkipWithError("no rig under assets/puppet/dragon_forest");
        return nullptr;
    }
    return bundle;
}

// Every layer of the rig with the glasses and the popcorn.
void BM_PuppetFrame(benchmark::State& state)
{
    if (auto bundle = dragonRig(state))
        runFrames(state, std::move(bundle));
}
BENCHMARK(BM_PuppetFrame)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The pure part alone: flags to placed layers.
void BM_PuppetPoseAndPlacement(benchmark::State& state)
{
    auto bundle = dragonRig(state);
    if (!bundle)
        return;
    PuppetRenderer renderer;
    renderer.setBundle(std::move(bundle));
    double t = 7.9e8;
    for (auto _ : state) {
        t += 1.0 / 60;
        benchmark::DoNotOptimize(assemblePuppet(walkingWithProps(renderer, t)));
    }
}
BENCHMARK(BM_PuppetPoseAndPlacement)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

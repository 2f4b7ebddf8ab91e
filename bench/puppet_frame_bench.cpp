// The cost of one frame of the walking puppet with every rig layer and props, drawn at device pixel ratio 2.
#include "common/SyntheticRig.h"
#include "graphics/puppet/PuppetAssembly.h"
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

// Every one of the thirteen rig layers (plain shapes) with the glasses and the popcorn.
void BM_PuppetFrame(benchmark::State& state)
{
    runFrames(state, makeSyntheticRig(PetSpecies::puppetDragon));
}
BENCHMARK(BM_PuppetFrame)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The forest dragon's own artwork from the source tree, when it is there.
void BM_PuppetFrameSourceRig(benchmark::State& state)
{
    auto bundle = std::make_shared<const PuppetBundle>(PetSpecies::puppetDragon,
                                                       QStringLiteral(NOOK_SOURCE_DIR "/assets/puppet/dragon_forest"));
    if (!bundle->isLoaded()) {
        state.SkipWithError("no rig under assets/puppet/dragon_forest");
        return;
    }
    runFrames(state, bundle);
}
BENCHMARK(BM_PuppetFrameSourceRig)->Unit(benchmark::kMicrosecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The pure part alone: flags to placed layers.
void BM_PuppetPoseAndPlacement(benchmark::State& state)
{
    PuppetRenderer renderer;
    renderer.setBundle(makeSyntheticRig(PetSpecies::puppetDragon));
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

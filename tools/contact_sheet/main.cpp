// Renders every species' rig in each main pose into one labelled PNG, with the puppet view's own pose,
// frame rules, assembly and renderer, driven by the frame flags directly. With --accessories: every species
// wearing every accessory, placed as the pet view places it, in a few poses that move the head.
//
//   contact_sheet [--out FILE] [--rig-root DIR] [--dpr N] [--accessories]
#include "common/PuppetSnapshot.h"
#include "core/localization/L10n.h"
#include "core/localization/LocalizationManager.h"
#include "graphics/pixel/PixelCanvasPainter.h"
#include "graphics/pixel/SpriteRegistry.h"
#include "graphics/puppet/AccessoryPlacement.h"
#include "graphics/puppet/PuppetPose.h"
#include "graphics/puppet/PuppetRegistry.h"
#include "ui/puppet/PuppetFrameRules.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QPainter>

#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;

// One column: the frame's flags and inputs, and the moment of the animation to show.
struct SheetPose
{
    const char* label;
    PuppetFlags flags;
    PuppetPoseInputs inputs;
    FrontmostAppCategory category = FrontmostAppCategory::standard;
    double t = 0.6; // idle: body near the top of its bob, tail swung out
    bool isFacingLeft = false;
};

QList<SheetPose> sheetPoses()
{
    QList<SheetPose> poses;
    auto add = [&](const char* label, auto setup) {
        SheetPose pose{label, {}, {}};
        setup(pose);
        poses.append(pose);
    };
    add("idle", [](SheetPose&) {});
    // Walking phase a = 8.5 t: a quarter turn is one stride fully out, three quarters the other.
    add("walk", [](SheetPose& p) { p.flags.isWalking = true, p.t = 0.5 * kPi / 8.5; });
    add("walk, other stride", [](SheetPose& p) { p.flags.isWalking = true, p.t = 1.5 * kPi / 8.5; });
    add("sleep", [](SheetPose& p) { p.flags.isSleeping = true, p.t = 0.5 * kPi / 1.3; });
    // Cheering and eating swing the left arm as 25 sin(12 t) - 30: highest at 12 t = 3/2 pi.
    add("cheer", [](SheetPose& p) { p.flags.isCheering = true, p.t = 1.5 * kPi / 12; });
    add("eat", [](SheetPose& p) { p.flags.isEating = true, p.t = 0.25 * kPi / 12; });
    // Typing: 18 t = pi/2 lifts the right paw, 3/2 pi the left.
    add("work (laptop)", [](SheetPose& p) { p.flags.isWorking = true, p.t = 0.5 * kPi / 18; });
    add("work, other paw", [](SheetPose& p) { p.flags.isWorking = true, p.t = 1.5 * kPi / 18; });
    add("dance", [](SheetPose& p) { p.flags.isDancing = true, p.t = 0.5 * kPi / 7.5; });
    add("stretch, tilt left", [](SheetPose& p) { p.flags.isStretching = true, p.inputs.targetHeadTilt = -16; });
    add("stretch, tilt right", [](SheetPose& p) { p.flags.isStretching = true, p.inputs.targetHeadTilt = 16; });
    add("stretch, roll up", [](SheetPose& p) {
        p.flags.isStretching = true;
        p.inputs = {-7, -24, -24, false, 0};
    });
    add("toast (water)", [](SheetPose& p) { p.flags.isToasting = true, p.t = 0.5 * kPi / 10; });
    add("petted", [](SheetPose& p) { p.flags.isPetted = true, p.t = 0.5 * kPi / 24; });
    // Gaze in sixteenths of a turn clockwise from straight up: 10 is down-left, 6 down-right.
    add("look left",
        [](SheetPose& p) { p.inputs.isLookingAtCursor = true, p.inputs.lookDirectionIndex = 10, p.t = 0; });
    add("look right",
        [](SheetPose& p) { p.inputs.isLookingAtCursor = true, p.inputs.lookDirectionIndex = 6, p.t = 0; });
    add("facing left", [](SheetPose& p) { p.isFacingLeft = true; });
    add("coding (glasses)", [](SheetPose& p) { p.category = FrontmostAppCategory::coding; });
    add("design (brush)", [](SheetPose& p) { p.category = FrontmostAppCategory::design; });
    add("media (popcorn)", [](SheetPose& p) { p.category = FrontmostAppCategory::media; });
    return poses;
}

// The accessory columns: each accessory in these poses.
QList<SheetPose> accessoryPoses()
{
    QList<SheetPose> poses;
    for (const SheetPose& pose : sheetPoses())
        if (QByteArray(pose.label) == "idle" || QByteArray(pose.label) == "facing left" ||
            QByteArray(pose.label) == "stretch, tilt right" || QByteArray(pose.label) == "cheer")
            poses.append(pose);
    return poses;
}

const char* const kAccessoryIds[] = {"wizard_hat", "crown", "beret", "sunglasses", "ribbon", "chef_hat", "flower"};

// Paints `id` where the pet view puts it on the snapshot's head, cut to the pet view's 100-point stack.
void paintAccessory(QPainter& painter, const SpriteRegistry& sprites, const QString& id, const PuppetRenderer& renderer,
                    const PuppetSnapshot& snapshot, QPointF boxCentre)
{
    const std::optional<QRectF> head = puppetHeadBounds(assembleSnapshot(renderer, snapshot));
    const std::optional<PixelFrame> frame = sprites.getAccessoryFrame(id);
    if (!head || !frame)
        return;
    const QRectF stack(-50, -50, 100, 100);
    const QRectF at = accessoryFrameRect(
        {snapshot.species, accessorySeat(id), *frame, snapshot.isFacingLeft, *head, stack});
    painter.save();
    painter.translate(boxCentre);
    painter.setClipRect(stack);
    painter.translate(at.topLeft().toPoint()); // whole points, as the pet view moves its layer
    paintPixelFrame(painter, *frame, kAccessoryPixelScale, snapshot.isFacingLeft);
    painter.restore();
}

PuppetSnapshot snapshotOf(PetSpecies species, const SheetPose& column)
{
    PuppetSnapshot s;
    s.species = species;
    s.pose = puppetPose(column.t, column.flags, column.inputs);
    const PuppetPropSet wanted = puppetWantedProps(column.flags, column.category);
    for (int i = 0; i < kPuppetPropCount; ++i)
        s.propPresence[std::size_t(i)] = wanted[std::size_t(i)] ? 1 : 0;
    s.isFacingLeft = column.isFacingLeft;
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOptions({{"out", "PNG to write.", "file", "contact-sheet.png"},
                       {"rig-root", "Folder holding the species' rig folders.", "dir",
                        QStringLiteral(NOOK_SOURCE_DIR "/assets/puppet")},
                       {"dpr", "Image pixels per point.", "ratio", "2"},
                       {"accessories", "Every species wearing every accessory instead of the poses."}});
    parser.process(app);

    PuppetRegistry registry({parser.value("rig-root")}, LocalizationManager::shared());
    registry.loadAllPuppets();

    const bool accessories = parser.isSet("accessories");
    const SpriteRegistry sprites;
    struct Column
    {
        SheetPose pose;
        QString accessory; // empty: none
    };
    QList<Column> columns;
    if (accessories) {
        for (const char* id : kAccessoryIds)
            for (const SheetPose& pose : accessoryPoses())
                columns.append({pose, QString::fromLatin1(id)});
    } else {
        for (const SheetPose& pose : sheetPoses())
            columns.append({pose, {}});
    }
    const double dpr = parser.value("dpr").toDouble();
    const double cell = 104, header = 22, margin = 92;
    const QSizeF points(margin + columns.size() * cell, header + kAllPetSpecies.size() * cell);
    QImage sheet((points * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    sheet.setDevicePixelRatio(dpr);
    sheet.fill(QColor(0xf4, 0xf5, 0xf7));
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(9);
    painter.setFont(font);
    const QColor ink(0x3c, 0x41, 0x4a);

    for (int column = 0; column < columns.size(); ++column) {
        const Column& c = columns[column];
        const QString label = QString::fromLatin1(c.pose.label);
        painter.setPen(ink);
        painter.drawText(QRectF(margin + column * cell, 0, cell, header), Qt::AlignCenter | Qt::TextWordWrap,
                         c.accessory.isEmpty() ? label : c.accessory + ", " + label);
    }

    int missing = 0;
    for (std::size_t row = 0; row < kAllPetSpecies.size(); ++row) {
        const PetSpecies species = kAllPetSpecies[row];
        const double top = header + double(row) * cell;
        painter.setPen(ink);
        painter.drawText(QRectF(4, top, margin - 8, cell), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
                         L10n::displayName(species, AppLanguage::en) + "\n" + puppetDirectoryName(species));
        // The species' own rig only: the registry's fallback to the cat would hide a missing folder.
        const auto found = registry.bundles().find(species);
        if (found == registry.bundles().end()) {
            std::fprintf(stderr, "no rig for %s\n", qPrintable(puppetDirectoryName(species)));
            ++missing;
            continue;
        }
        PuppetRenderer renderer;
        renderer.setBundle(found->second);
        renderer.setDevicePixelRatio(dpr);
        for (int column = 0; column < columns.size(); ++column) {
            const QRectF box(margin + column * cell + 2, top + 2, cell - 4, cell - 4);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xe4, 0xe8, 0xee));
            painter.drawRoundedRect(box, 6, 6);
            // The figure's 90-point box.
            painter.setPen(QPen(QColor(0xc8, 0xce, 0xd8), 0.5, Qt::DashLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(box.center() - QPointF(kPuppetBoxSize / 2, kPuppetBoxSize / 2),
                                    QSizeF(kPuppetBoxSize, kPuppetBoxSize)));
            const PuppetSnapshot snapshot = snapshotOf(species, columns[column].pose);
            paintPuppetSnapshot(painter, renderer, snapshot, box.center());
            if (!columns[column].accessory.isEmpty())
                paintAccessory(painter, sprites, columns[column].accessory, renderer, snapshot, box.center());
        }
    }
    painter.end();

    const QString out = parser.value("out");
    if (!sheet.save(out)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("wrote %s (%dx%d)\n", qPrintable(out), sheet.width(), sheet.height());
    return missing == 0 ? 0 : 1;
}

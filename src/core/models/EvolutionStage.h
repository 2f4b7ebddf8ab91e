/*
 * Declares the three growth stages with raw values 1 to 3 and lists them in growth order. It also
 * declares conversions between stages, raw integers and the level each stage needs.
 */
#pragma once

#include <QString>

#include <array>
#include <optional>

// Growth stages; the raw value orders them (baby < child < adult).
enum class EvolutionStage
{
    baby = 1,
    child = 2,
    adult = 3
};

inline constexpr std::array<EvolutionStage, 3> kAllEvolutionStages{EvolutionStage::baby, EvolutionStage::child,
                                                                   EvolutionStage::adult};

inline int rawValue(EvolutionStage stage) { return int(stage); }
std::optional<EvolutionStage> evolutionStageFromRawValue(int raw);
qint64 requiredLevel(EvolutionStage stage);
EvolutionStage stageForLevel(qint64 level);

/*
 * Converts raw values and player levels into growth stages. Levels 1–5 give baby, 6–15 give child,
 * and 16 and above give adult; the thresholds are checked from the highest down.
 */
#include "EvolutionStage.h"

std::optional<EvolutionStage> evolutionStageFromRawValue(int raw)
{
    // Only 1, 2 and 3 name a stage; 0, 4 or a negative value gives nothing.
    if (raw >= 1 && raw <= 3)
        return EvolutionStage(raw);
    return std::nullopt;
}

qint64 requiredLevel(EvolutionStage stage)
{
    switch (stage) {
    case EvolutionStage::baby:
        return 1;
    case EvolutionStage::child:
        return 6;
    case EvolutionStage::adult:
        return 16;
    }
    // Reached only for a value outside the three enumerators; it gives the baby threshold.
    return 1;
}

EvolutionStage stageForLevel(qint64 level)
{
    // The adult threshold must be tested before the child one, since a level of 20 passes both.
    if (level >= requiredLevel(EvolutionStage::adult))
        return EvolutionStage::adult;
    if (level >= requiredLevel(EvolutionStage::child))
        return EvolutionStage::child;
    return EvolutionStage::baby;
}

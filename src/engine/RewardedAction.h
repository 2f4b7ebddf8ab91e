#pragma once

#include "core/models/DialogueAction.h"

#include <QtGlobal>

#include <functional>
#include <utility>

// `action` paying, at each press and before its own handler, the reward it declares (`rewardXP`,
// `rewardCoins`) through `pay`: the figures are written once, on the action.
inline DialogueAction payingDeclaredReward(DialogueAction action, std::function<void(qint64 xp, qint64 coins)> pay)
{
    action.onExecute = [pay = std::move(pay), xp = action.rewardXP, coins = action.rewardCoins,
                        press = std::move(action.onExecute)] {
        pay(xp, coins);
        return press();
    };
    return action;
}

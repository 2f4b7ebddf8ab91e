#pragma once

#include "core/localization/AppLanguage.h"
#include "ui/theme/ThemeTokens.h"

#include <QWidget>

#include <array>

class Appearance;
class DailySummaryManager;
class PetState;
class QLabel;
class TactileButton;

// The day's wrap-up on the Focus page: the streak badge, four tiles (focus sessions and minutes, water,
// ergonomic breaks, meetings) and the claim button or the claimed line. Texts follow the pet's language.
// Built once; updated in place from the manager's and the pet's announcements. The claim button names what
// a press grants at the shown streak. All references must outlive the card. Main thread only.
class DailySummaryCard : public QWidget
{
    Q_OBJECT
public:
    DailySummaryCard(DailySummaryManager& summary, PetState& pet, Appearance& appearance, QWidget* parent = nullptr);

    // The claim button's text for a day at `streak`.
    static QString claimText(qint64 streak, AppLanguage language);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Tile
    {
        QWidget* box = nullptr;
        QLabel* value = nullptr;
        QLabel* subtext = nullptr;
        QLabel* label = nullptr;
    };

    QWidget* buildHeader();
    QWidget* buildTile(int index, const QString& icon, const QColor& color);
    void refresh();
    void applyColors();

    DailySummaryManager& m_summary;
    const PetState& m_pet;
    ColorScheme m_scheme;
    bool m_wasClaimed = false;

    QLabel* m_title = nullptr;
    QLabel* m_streak = nullptr;
    std::array<Tile, 4> m_tiles;
    QWidget* m_claimedLine = nullptr;
    QLabel* m_claimedText = nullptr;
    TactileButton* m_claim = nullptr;
};

#pragma once

#include "core/models/AppLanguage.h"
#include "ui/theme/ThemeTokens.h"

#include <QWidget>

#include <array>

class DailySummaryManager;
struct HUDLook;
class QLabel;
class TactileButton;

// The day's wrap-up on the Focus page: the streak badge, four tiles (focus sessions and minutes, water,
// ergonomic breaks, meetings) and the claim button or the claimed line. Built once; updated in place from
// the manager's announcements, and for a new look on `refresh()`. The claim button names what
// a press grants at the shown streak. All references must outlive the card. Main thread only.
class DailySummaryCard : public QWidget
{
    Q_OBJECT
public:
    DailySummaryCard(DailySummaryManager& summary, const HUDLook& look, QWidget* parent = nullptr);

    // Brings every text and colour in line with the look.
    void refresh();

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
    void updateStats();
    void applyColors();

    DailySummaryManager& m_summary;
    const HUDLook& m_look;
    bool m_wasClaimed = false;

    QLabel* m_title = nullptr;
    QLabel* m_streak = nullptr;
    std::array<Tile, 4> m_tiles;
    QWidget* m_claimedLine = nullptr;
    QLabel* m_claimedText = nullptr;
    TactileButton* m_claim = nullptr;
};

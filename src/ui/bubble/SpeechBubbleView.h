#pragma once

#include "ui/bubble/BubbleModes.h"
#include "ui/bubble/BubbleSources.h"
#include "ui/theme/ThemeTokens.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class BubbleModeView;
class PetState;

// Where the bubble's tail points: down from under the card (the bubble above the pet) or up from over it
// (the bubble below the pet), its tip at `tipX` in the view (the card's centre when unset).
struct BubbleTailPlacement
{
    bool pointsUp = false;
    std::optional<double> tipX;

    bool operator==(const BubbleTailPlacement&) const = default;
};

// Everything the pet says: a glass card with a tail under it, holding one mode picked from the engines'
// state (praise, stretch strip, timer card, prompt, focus timer strip, plain text; the order lives in
// selectBubbleMode). It follows the engines itself, once per turn of the event loop, and keeps a mode's
// widget for as long as the mode stays, so rings glide instead of restarting. Presses go to the engines;
// the HUD request and the dismissal go to the owner. Main thread only.
class SpeechBubbleView : public QWidget
{
    Q_OBJECT
public:
    // Around the card: 8 points at the sides, 4 above, and 2 below the tail.
    static constexpr int marginX = 8;
    static constexpr int marginTop = 4;
    static constexpr int marginBottom = 2;
    static constexpr double tailWidth = 14;
    static constexpr double tailHeight = 7;
    static constexpr double cornerRadius = 15;

    // `petState` (may be null) gives the pet's name to the stretch instructions; all must outlive the view.
    SpeechBubbleView(const BubbleSources& sources, PetState* petState, QWidget* parent = nullptr);
    ~SpeechBubbleView() override;

    // The plain text, shown when no engine state takes precedence; nothing for the interactive bubble.
    void setDirectText(const std::optional<QString>& text);
    std::optional<QString> directText() const { return m_directText; }
    // Called by a tap on the plain text and after ✕ has dismissed a prompt.
    void setOnDismiss(std::function<void()> onDismiss) { m_onDismiss = std::move(onDismiss); }
    // Without a compositor the card is drawn opaque (the window is cut to its outline).
    void setComposited(bool composited);

    // Points the tail at the pet; the card moves to the other side of it.
    void setTail(const BubbleTailPlacement& tail);
    const BubbleTailPlacement& tail() const { return m_tail; }

    // Picks the mode from the engines now and fills it; emits contentChanged() when anything was shown anew.
    void refresh();
    BubbleMode mode() const { return m_mode; }
    BubbleModeView* modeView() const { return m_modeView; }
    ColorScheme scheme() const { return m_scheme; }

    // The card and the tail in this view's coordinates, for a view of `size`; the tip is kept off the card's
    // rounded corners.
    static QRectF cardRect(QSizeF size, const BubbleTailPlacement& tail = {});
    static QRectF tailRect(QSizeF size, const BubbleTailPlacement& tail = {});
    // The tail's triangle, its tip towards the pet.
    static QPainterPath tailPath(QSizeF size, const BubbleTailPlacement& tail = {});
    // Card and tail together: what takes clicks and, without a compositor, what shows.
    static QPainterPath outline(QSizeF size, const BubbleTailPlacement& tail = {});

    // The natural size: the mode's, plus the frame around its card.
    QSize sizeHint() const override;

Q_SIGNALS:
    // The focus timer strip asks for the HUD.
    void openHUDRequested();
    // A refresh showed something new; the natural size may have changed.
    void contentChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRefresh();
    BubbleModeView* createModeView(BubbleMode mode);
    void fill(BubbleMode mode);

    BubbleSources m_sources;
    QPointer<PetState> m_petState;
    std::optional<QString> m_directText;
    std::function<void()> m_onDismiss;
    ColorScheme m_scheme;
    bool m_composited = true;
    BubbleTailPlacement m_tail;
    bool m_refreshScheduled = false;
    BubbleMode m_mode = BubbleMode::plainText;
    BubbleModeView* m_modeView = nullptr;
};

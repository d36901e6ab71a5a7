#pragma once
// The stand-ins' own full-screen ad: a house card over everything (drawn after the UI) with a
// countdown, a close control and a "learn more" control, and the banners along the screen's edge.
//
// While a card is open it takes every pointer event before the UI sees it; a banner takes the
// presses that land on it. Only the topmost card counts down and answers taps; a card shown over
// another covers it until it closes. Taps act on release over the control they were pressed on.
// Callbacks run from Tick, after the card's state has changed, so they may open or close cards.
#include "engine/ads/AdTypes.h"
#include "engine/core/Math.h"
#include "engine/platform/Input.h"
#include "engine/render/Renderer.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class AdOverlay {
public:
    enum class Style { RewardedVideo, Video, Interstitial };
    struct CardCallbacks {
        std::function<void()> countdownEnded;  // once, when the countdown reaches 0
        std::function<void(bool watched)> closed;  // watched: the countdown had ended
        std::function<void()> learnMore;  // the "learn more" control was tapped
    };
    struct BannerCallbacks {
        std::function<void()> clicked;
    };

    // cards
    // Opens a card on top; returns its id.
    int Open(const void* owner, Style style, float seconds, bool testMode, CardCallbacks callbacks);
    bool isOpen() const { return !_cards.empty(); }
    int openCount() const { return static_cast<int>(_cards.size()); }
    // Seconds left on the topmost card's countdown (0 when none).
    float remaining() const;
    // Closes the topmost card as its close control would.
    void CloseTop();
    // The owner is going away: its cards stay until closed, but call nobody.
    void Detach(const void* owner);

    // banners
    int AddBanner(const void* owner, AdSize size, AdPosition position, BannerCallbacks callbacks);
    void RemoveBanner(int id);
    void SetBannerVisible(int id, bool visible);
    bool bannerVisible(int id) const;
    int visibleBanners() const;

    // where the controls are, in canvas units (origin top left)
    static RectF CloseControl();
    static RectF LearnMoreControl();
    static RectF BannerRect(AdSize size, AdPosition position);

    // What of the overlay a press at canvas point `p` would land on: "the ad card", "an ad banner",
    // or "" when the press would reach the UI.
    std::string CoverAt(Vec2 p) const;

    // the frame
    // Takes a pointer event for the overlay, or leaves it to the UI (returns false).
    bool Capture(const PointerEvent& e);
    // Acts on the taps taken since the last tick, then counts down.
    void Tick(float seconds);
    void Draw() const;

    void Reset();

private:
    enum class Control { None, Close, LearnMore, Card, Banner };
    struct Card {
        int id;
        const void* owner;
        Style style;
        float seconds, left;
        bool testMode;
        bool ended = false;
        bool counting = false;  // counts down from the tick after the one it opened in
        CardCallbacks callbacks;
    };
    struct Banner {
        int id;
        const void* owner;
        AdSize size;
        AdPosition position;
        bool visible;
        BannerCallbacks callbacks;
    };
    struct Press {
        int pointerId;
        Control control;
        int target;  // card or banner id
    };
    // A taken event with what it was on when it was taken.
    struct Taken {
        PointerEvent event;
        Control control;
        int target;
    };
    Control HitCard(Vec2 p) const;
    const Banner* HitBanner(Vec2 p) const;
    void TakeTap(const Taken& t, std::vector<std::function<void()>>& actions);
    void CloseCard(size_t index, std::vector<std::function<void()>>& actions);
    void DrawCard(const Card& card) const;
    void DrawBanner(const Banner& banner) const;

    std::vector<Card> _cards;
    std::vector<Banner> _banners;
    std::vector<Taken> _taken, _taking;
    std::vector<int> _captured;  // pointers whose gesture began on the overlay
    std::vector<Press> _presses;
    std::vector<std::function<void()>> _actions;
    int _nextId = 0;
};

}  // namespace engine

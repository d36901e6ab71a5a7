/*
 * Keeps a stack of full-screen cards and a list of banners, turns pointer events into their
 * callbacks and draws both. Capture runs as input arrives: it fixes what a press is on and queues
 * the event in `_taken`. Tick later replays that queue through TakeTap, then advances the top
 * card's countdown, and runs the collected callbacks last. `_captured` tracks gestures at input
 * time, while `_presses` tracks them at tick time, so the two can differ between ticks. Hit tests
 * work in canvas units; only drawing converts to output pixels.
 */
#include "engine/ads/AdOverlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kCloseSide = 120;
constexpr float kCloseMargin = 30;
constexpr Vec2 kLearnMoreSize{520, 120};
// The gap below the button, not the position of its top edge.
constexpr float kLearnMoreFromBottom = 140;
// Banner points to canvas units: a phone's landscape 1080 pixels at about 2.5 pixels a point.
constexpr float kCanvasPerPoint = 2.5f;

// The right and bottom edges are outside, so two rectangles that share an edge never both claim a
// point.
bool Contains(const RectF& r, Vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

RectF ToScreen(const RectF& canvas) {
    const float s = Renderer::Get().canvasScale();
    return {canvas.x * s, canvas.y * s, canvas.w * s, canvas.h * s};
}

// The text is rasterised at its final pixel size and drawn unscaled, centred on the point. A
// canvas size of 56 at scale 0.5 asks for 28 pixels; the floor of 1 keeps a tiny scale from asking
// for 0.
void DrawText(std::string_view text, Vec2 canvasCentre, float canvasSize, Color color) {
    Renderer& r = Renderer::Get();
    const float s = r.canvasScale();
    const int px = std::max(1, static_cast<int>(std::lround(canvasSize * s)));
    const Texture* tex = r.TextTexture(text, px, color);
    if (!tex) return;
    const Vec2 size = Renderer::TextureSize(tex);
    r.DrawTexture(tex, {canvasCentre.x * s - size.x / 2, canvasCentre.y * s - size.y / 2, size.x, size.y});
}

Color Background(AdOverlay::Style style) {
    switch (style) {
        case AdOverlay::Style::RewardedVideo: return {22, 38, 74, 255};
        case AdOverlay::Style::Video: return {30, 58, 52, 255};
        case AdOverlay::Style::Interstitial: return {64, 34, 70, 255};
    }
    // Reached only by a value outside the enumerators.
    return Color::Black();
}

}  // namespace

// ---- cards

int AdOverlay::Open(const void* owner, Style style, float seconds, bool testMode, CardCallbacks callbacks) {
    // Written as a comparison so that NaN becomes 0 along with negative lengths.
    const float s = seconds > 0 ? seconds : 0;
    // The length goes in twice, as the full countdown and as what is left of it; DrawCard needs
    // both to work out the bar.
    _cards.push_back({++_nextId, owner, style, s, s, testMode, false, false, std::move(callbacks)});
    // Cards and banners draw from one counter that starts at 1, so a target id never matches both
    // kinds, and 0 can stand for no target.
    return _nextId;
}

float AdOverlay::remaining() const { return _cards.empty() ? 0 : _cards.back().left; }

// The closed handler runs before this returns, not at the next Tick. The list is local, so actions
// gathered in `_actions` are left alone.
void AdOverlay::CloseTop() {
    if (_cards.empty()) return;
    std::vector<std::function<void()>> actions;
    CloseCard(_cards.size() - 1, actions);
    for (auto& a : actions) a();
}

// Takes the card off the stack first and only queues its handler, so by the time the handler runs
// the card is gone and another may be opened. The action owns the handler and the watched flag,
// and needs nothing from the erased card.
void AdOverlay::CloseCard(size_t index, std::vector<std::function<void()>>& actions) {
    Card card = std::move(_cards[index]);
    _cards.erase(_cards.begin() + static_cast<std::ptrdiff_t>(index));
    if (card.callbacks.closed) {
        actions.push_back([closed = std::move(card.callbacks.closed), watched = card.ended] { closed(watched); });
    }
}

void AdOverlay::Detach(const void* owner) {
    for (Card& c : _cards) {
        if (c.owner == owner) {
            // With the owner cleared, a later object at the same address cannot match this card.
            c.owner = nullptr;
            c.callbacks = {};
        }
    }
    for (Banner& b : _banners) {
        if (b.owner == owner) {
            b.owner = nullptr;
            b.callbacks = {};
        }
    }
}

// ---- banners

int AdOverlay::AddBanner(const void* owner, AdSize size, AdPosition position, BannerCallbacks callbacks) {
    _banners.push_back({++_nextId, owner, size, position, true, std::move(callbacks)});
    return _nextId;
}

// An unknown id changes nothing. A press still held on the removed banner finds no match at
// release, so it does not click.
void AdOverlay::RemoveBanner(int id) {
    _banners.erase(std::remove_if(_banners.begin(), _banners.end(), [id](const Banner& b) { return b.id == id; }),
                   _banners.end());
}

void AdOverlay::SetBannerVisible(int id, bool visible) {
    for (Banner& b : _banners) {
        if (b.id == id) b.visible = visible;
    }
}

bool AdOverlay::bannerVisible(int id) const {
    return std::any_of(_banners.begin(), _banners.end(), [id](const Banner& b) { return b.id == id && b.visible; });
}

int AdOverlay::visibleBanners() const {
    return static_cast<int>(std::count_if(_banners.begin(), _banners.end(), [](const Banner& b) { return b.visible; }));
}

// ---- geometry

RectF AdOverlay::CloseControl() {
    const Vec2 canvas = Renderer::Get().canvasSize();
    // On a canvas 1920 wide the square starts at x = 1920 - 30 - 120 = 1770.
    return {canvas.x - kCloseMargin - kCloseSide, kCloseMargin, kCloseSide, kCloseSide};
}

RectF AdOverlay::LearnMoreControl() {
    const Vec2 canvas = Renderer::Get().canvasSize();
    // On a 1920 by 1080 canvas this gives x = 700 and y = 1080 - 140 - 120 = 820.
    return {(canvas.x - kLearnMoreSize.x) / 2, canvas.y - kLearnMoreFromBottom - kLearnMoreSize.y, kLearnMoreSize.x,
            kLearnMoreSize.y};
}

RectF AdOverlay::BannerRect(AdSize size, AdPosition position) {
    const Vec2 canvas = Renderer::Get().canvasSize();
    Vec2 points{320, 50};
    if (size == AdSize::LargeBanner) points = {320, 100};
    // A standard banner is 320 * 2.5 = 800 wide and 50 * 2.5 = 125 high. The smart one keeps that
    // height but spans the canvas.
    const float w = size == AdSize::SmartBanner ? canvas.x : points.x * kCanvasPerPoint;
    const float h = points.y * kCanvasPerPoint;
    return {(canvas.x - w) / 2, position == AdPosition::Top ? 0 : canvas.y - h, w, h};
}

// Does not check that a card is open; callers do that first. Any point off both buttons counts as
// the card itself.
AdOverlay::Control AdOverlay::HitCard(Vec2 p) const {
    if (Contains(CloseControl(), p)) return Control::Close;
    if (Contains(LearnMoreControl(), p)) return Control::LearnMore;
    return Control::Card;
}

// Walks backwards because Draw paints the same list forwards. The pointer is good only until
// `_banners` changes.
const AdOverlay::Banner* AdOverlay::HitBanner(Vec2 p) const {
    // The last added lies on top.
    for (auto it = _banners.rbegin(); it != _banners.rend(); ++it) {
        if (it->visible && Contains(BannerRect(it->size, it->position), p)) return &*it;
    }
    return nullptr;
}

// ---- input

std::string AdOverlay::CoverAt(Vec2 p) const {
    if (!_cards.empty()) return "the ad card";
    if (HitBanner(p)) return "an ad banner";
    return {};
}

bool AdOverlay::Capture(const PointerEvent& e) {
    auto captured = std::find(_captured.begin(), _captured.end(), e.pointerId);
    // Moves and releases keep None and 0: TakeTap reads the control and target from the press it
    // stored, not from these later events.
    Taken taken{e, Control::None, 0};
    bool take = false;
    if (e.kind == PointerEvent::Kind::Down) {
        // What the press is on is decided now, as the player sees the screen.
        if (!_cards.empty()) {
            take = true;
            taken.control = HitCard(e.canvas);
            taken.target = _cards.back().id;
        } else if (const Banner* b = HitBanner(e.canvas)) {
            take = true;
            taken.control = Control::Banner;
            taken.target = b->id;
        }
        // A second press without a release between must not list the pointer twice, since a
        // release erases one entry.
        if (take && captured == _captured.end()) _captured.push_back(e.pointerId);
        // A press that lands on nothing here drops an old capture, so the new gesture goes to the
        // UI.
        if (!take && captured != _captured.end()) _captured.erase(captured);
    } else {
        // The rest of a gesture stays where it began; anything goes to a card that is up.
        take = captured != _captured.end() || !_cards.empty();
        // `take` is settled before this erase, so the release itself still reaches the overlay.
        if (e.kind == PointerEvent::Kind::Up && captured != _captured.end()) _captured.erase(captured);
    }
    if (take) _taken.push_back(taken);
    return take;
}

// A press is only remembered; the matching release decides whether it was a tap. A release with no
// stored press, such as one begun on the UI before a card opened, does nothing.
void AdOverlay::TakeTap(const Taken& t, std::vector<std::function<void()>>& actions) {
    const PointerEvent& e = t.event;
    auto it = std::find_if(_presses.begin(), _presses.end(), [&](const Press& p) { return p.pointerId == e.pointerId; });
    if (e.kind == PointerEvent::Kind::Down) {
        if (it != _presses.end()) {
            *it = {e.pointerId, t.control, t.target};
        } else {
            _presses.push_back({e.pointerId, t.control, t.target});
        }
        return;
    }
    if (e.kind != PointerEvent::Kind::Up || it == _presses.end()) return;
    // Copied because the erase invalidates the iterator.
    const Press press = *it;
    _presses.erase(it);
    switch (press.control) {
        case Control::Close:
        case Control::LearnMore: {
            // The pressed card must still be on top. If card 4 opens over card 3 during the press,
            // 4 differs from 3 and nothing closes; likewise two releases in one tick cannot close
            // two cards.
            if (_cards.empty() || _cards.back().id != press.target || HitCard(e.canvas) != press.control) return;
            if (press.control == Control::Close) {
                CloseCard(_cards.size() - 1, actions);
            } else if (_cards.back().callbacks.learnMore) {
                // Copied, not moved: the card stays open and the button can be tapped again.
                actions.push_back(_cards.back().callbacks.learnMore);
            }
            return;
        }
        case Control::Banner: {
            const Banner* b = HitBanner(e.canvas);
            // A banner hidden, removed or covered by another since the press gives a different
            // hit, so no click is sent.
            if (b && b->id == press.target && b->callbacks.clicked) actions.push_back(b->callbacks.clicked);
            return;
        }
        case Control::Card:
        case Control::None: return;
    }
}

// ---- the frame

void AdOverlay::Tick(float seconds) {
    _taking.clear();
    std::swap(_taken, _taking);
    for (const Taken& t : _taking) TakeTap(t, _actions);
    _taking.clear();
    if (!_cards.empty()) {
        Card& top = _cards.back();
        // A one-second card ticked by 0.25 stays at 1 on its first tick and ends on the fifth.
        if (!top.counting) {
            // Its opening events go out first, at the next pump.
            top.counting = true;
        } else if (!top.ended) {
            top.left -= seconds > 0 ? seconds : 0;
            // The tolerance absorbs rounding from repeated subtraction; `ended` then keeps the
            // handler from firing twice.
            if (top.left <= 1e-4f) {
                top.left = 0;
                top.ended = true;
                if (top.callbacks.countdownEnded) _actions.push_back(top.callbacks.countdownEnded);
            }
        }
    }
    if (_actions.empty()) return;
    // The callbacks may open or close cards: run them from a list of their own.
    std::vector<std::function<void()>> run;
    std::swap(run, _actions);
    for (auto& a : run) a();
}

void AdOverlay::Draw() const {
    for (const Banner& b : _banners) {
        if (b.visible) DrawBanner(b);
    }
    // A card covers the whole screen: only the topmost is seen.
    if (!_cards.empty()) DrawCard(_cards.back());
}

void AdOverlay::DrawCard(const Card& card) const {
    Renderer& r = Renderer::Get();
    const Vec2 canvas = r.canvasSize();
    const Vec2 screen = r.outputSize();
    // Filled in output pixels, so the cover does not depend on the scaled canvas matching the
    // screen.
    r.FillRect({0, 0, screen.x, screen.y}, Background(card.style));
    const Color white = Color::White();
    const Color soft{200, 214, 240, 255};
    const float mid = canvas.x / 2;

    DrawText("Flockup", {mid, 300}, 150, white);
    DrawText(card.style == Style::Interstitial ? "Call your flock. Fly past the storm." : "Every bird you call lifts you higher.",
             {mid, 430}, 56, soft);

    std::string line;
    // Rounded up, so 4.2 seconds left reads as 5.
    const int left = static_cast<int>(std::ceil(card.left));
    if (card.style == Style::RewardedVideo) {
        line = card.ended ? std::string("Reward earned") : fmt::format("Reward in {}", left);
    } else {
        line = card.ended ? std::string("Thanks for watching") : fmt::format("Ad ends in {}", left);
    }
    DrawText(line, {mid, 590}, 64, white);

    // How much of the countdown has run.
    const RectF bar{mid - 500, 670, 1000, 18};
    r.FillRect(ToScreen(bar), {255, 255, 255, 60});
    // With 7.5 of 30 seconds left this is 0.75, a bar 750 wide. A card of zero length shows a full
    // bar and avoids the division.
    const float done = card.seconds > 0 ? Clamp01(1 - card.left / card.seconds) : 1;
    r.FillRect(ToScreen({bar.x, bar.y, bar.w * done, bar.h}), {255, 214, 64, 255});

    // The same rectangles HitCard tests, so what is drawn is what answers.
    const RectF more = LearnMoreControl();
    r.FillRect(ToScreen(more), {255, 214, 64, 255});
    DrawText("Learn more", {more.x + more.w / 2, more.y + more.h / 2}, 56, {40, 30, 10, 255});

    const RectF close = CloseControl();
    r.FillRect(ToScreen(close), {0, 0, 0, 140});
    DrawText("\xC3\x97", {close.x + close.w / 2, close.y + close.h / 2}, 96, white);  // ×

    if (card.testMode) DrawText("Test ad", {140, 70}, 44, soft);
}

void AdOverlay::DrawBanner(const Banner& banner) const {
    Renderer& r = Renderer::Get();
    const RectF rect = BannerRect(banner.size, banner.position);
    r.FillRect(ToScreen(rect), {255, 214, 64, 255});
    // At 125 high the factor gives 56.25, so the cap of 56 already applies to the smallest banner.
    DrawText("Flockup \xC2\xB7 call your flock", {rect.x + rect.w / 2, rect.y + rect.h / 2},
             std::min(56.0f, rect.h * 0.45f), {40, 30, 10, 255});
}

// Drops everything without calling a handler. The id counter runs on, so ids from before are not
// reused.
void AdOverlay::Reset() {
    _cards.clear();
    _banners.clear();
    _taken.clear();
    _taking.clear();
    _captured.clear();
    _presses.clear();
    _actions.clear();
}

}  // namespace engine

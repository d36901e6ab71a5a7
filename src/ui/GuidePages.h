#pragma once
// The pages of the first-run guide, around its picture player: page one teaches the controls (call
// lifts, drop dives and charges the lightning) beside the first picture sequence, page two the
// dangers (storm clouds kill, balloons only bump). Each page has one way on: "Next" on the first
// (with a small skip), the guide's close on the last. While the guide is up the title's logo moves
// up out of its way, and comes back when it closes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

#include <vector>

namespace engine {
class Button;
class Image;
class RectTransform;
class SceneObject;
}  // namespace engine

namespace Pelto {

class NewPlayerPanel;

class GuidePages : public engine::Component {
public:
    // ---- set up in the scene
    std::vector<engine::Ref<engine::SceneObject>> m_pages;  // in reading order
    engine::Ref<engine::Button> m_nextPage;                 // "Next": the way on from every page but the last
    engine::Ref<engine::Button> m_close;                    // the guide's close (its click-to-play control)
    engine::Ref<engine::RectTransform> m_titleLogo;         // moved out of the way while the guide is up
    engine::Ref<NewPlayerPanel> m_player;                   // the guide's own picture player
    engine::Ref<engine::Image> m_picture;                   // the first page's picture, played through
    std::vector<engine::SpritePtr> m_pictures;              // the pictures it shows in turn
    // Where the close sits: a small skip beside "Next", or the one big button on the last page.
    engine::Vec2 m_skipAt, m_skipSize, m_mainAt, m_mainSize;
    engine::Vec2 m_logoAwayAt, m_logoAwaySize;
    float m_picturePeriod = 0.7f;  // seconds a picture of the first page stays

    int page() const { return _page; }
    void ShowPage(int page);
    // The next page (the last one stays).
    void OnClick_Next();

    // ---- engine hooks
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int _page = 0;
    float _pictureTime = 0;
    size_t _pictureIndex = 0;
    engine::Vec2 _logoAt, _logoSize;
    bool _logoMoved = false;
};

}  // namespace Pelto

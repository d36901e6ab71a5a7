/*
 * Plays the guide's pictures through the repeating call "ChangeImg", with curList choosing the
 * sequence and curIndex the next picture. NextList restarts the ticking for the second sequence,
 * and disabling the panel stops it.
 */
#include "ui/NewPlayerPanel.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/PlayerData.h"

namespace Pelto {
namespace {

void SetActive(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (o) o->SetActive(active);
}

void ClearFirstRunFlag() {
    PlayerData& record = PlayerData::Instance();
    // Saved at once, so that the cleared flag does not depend on a later save.
    record.SetIsNewer(false);
    record.Save();
}

}  // namespace

NewPlayerPanel::NewPlayerPanel() { DefineCall("ChangeImg", [this] { ChangeImg(); }); }

void NewPlayerPanel::OnEnable() {
    SetActive(clickPlay, true);
    SetActive(NextBtn, false);
}

void NewPlayerPanel::OnDisable() {
    if (IsInvoking("ChangeImg")) CancelInvoke("ChangeImg");
}

void NewPlayerPanel::NextList() {
    // A repetition still running from the first sequence would tick beside the new one and advance
    // the pictures too fast.
    if (IsInvoking("ChangeImg")) CancelInvoke("ChangeImg");
    InvokeRepeating("ChangeImg", 0, times);
    curIndex = 0;
    curList = 2;
    SetActive(NextBtn, false);
}

void NewPlayerPanel::ClickClose() {
    ClearFirstRunFlag();
    sceneObject().SetActive(false);
}

void NewPlayerPanel::_Show(const engine::SpritePtr& picture) {
    if (engine::Image* image = bg.Get()) image->SetSprite(picture);
}

void NewPlayerPanel::ChangeImg() {
    const bool first = curList == 1;
    const std::vector<engine::SpritePtr>& list = first ? mImgList1 : mImgList2;
    // The click-to-play control is hidden while the first sequence ticks and comes back with the
    // second.
    SetActive(clickPlay, !first);
    const int count = static_cast<int>(list.size());
    // The count is signed, so an empty list gives -1 and lands here instead of wrapping round.
    // With 3 pictures, indexes 0 and 1 are shown below and index 2 ends the sequence here.
    // curIndex then stays put, so later ticks hold the last picture.
    if (curIndex >= count - 1) {
        // The end of the sequence holds its last picture (an empty list shows nothing new).
        if (count > 0) _Show(list.back());
        if (first) {
            // Next appears only now, so the first sequence has been played to its end before the
            // player can go on.
            SetActive(NextBtn, true);
        } else {
            ClearFirstRunFlag();
        }
        return;
    }
    _Show(list[static_cast<size_t>(curIndex)]);
    ++curIndex;
}

}  // namespace Pelto

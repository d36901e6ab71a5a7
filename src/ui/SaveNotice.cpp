/*
 * Polls the preference store once per frame and passes a waiting notice to the log and the toast.
 */
#include "ui/SaveNotice.h"

#include "engine/core/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "ui/UICanvas.h"

#include <string>

namespace Pelto {

void SaveNotice::Update() {
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    if (!store.hasNotice()) return;
    const std::string notice = store.TakeNotice();
    // Logged first, so the notice leaves a trace even without a canvas.
    engine::Log::Info("shown to the player: {}", notice);
    if (UICanvas* ui = UICanvas::Instance()) ui->ShowMsg(notice);
}

}  // namespace Pelto

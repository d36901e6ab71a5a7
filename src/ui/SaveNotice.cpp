#include "ui/SaveNotice.h"

#include "engine/platform/PreferenceStore.h"
#include "ui/UICanvas.h"

namespace Pelto {

void SaveNotice::Update() {
    engine::PreferenceStore& store = engine::PreferenceStore::Instance();
    if (!store.hasNotice()) return;
    if (UICanvas* ui = UICanvas::Instance()) ui->ShowMsg(store.TakeNotice());
}

}  // namespace Pelto

/*
 * Acts on the saved player record from debug controls. A typed level is parsed strictly first, and
 * only a valid one is stored and followed by a scene load.
 */
#include "ui/DebugPanel.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/InputField.h"
#include "game/PlayerData.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace Pelto {

std::optional<int> DebugPanel::ReadLevel(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up, so "12a" fails because parsing stops at the "a". A number
    // too large for an int sets the error, and "0" or "-3" fails the range check.
    if (error != std::errc() || end != text.data() + text.size() || value < 1) return std::nullopt;
    return value;
}

void DebugPanel::ClearData() { PlayerData::Instance().Clear(); }

void DebugPanel::SaveStart() {
    const std::string text = m_levelInput ? m_levelInput->text() : std::string();
    const std::optional<int> level = ReadLevel(text);
    if (!level) {
        engine::Log::Error("debug panel: \"{}\" is no level number (a whole number from 1); nothing changed", text);
        return;
    }
    PlayerData& record = PlayerData::Instance();
    // Levels past the last one are capped, not refused. The record is saved before the load is
    // requested.
    record.curLevel = std::min(*level, PlayerData::kMaxLevel);
    record.Save();
    engine::World::Get().LoadScene(0);
}

}  // namespace Pelto

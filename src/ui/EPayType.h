#pragma once
// How a skin of the shop is had: owned or free, bought with gold, or unlocked as a video reward.

namespace Pelto {

enum class EPayType { Free = 0, Gold = 1, Video = 2 };

}  // namespace Pelto

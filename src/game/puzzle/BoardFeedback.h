// What the player feels and hears from the board: vibration under the player's setting, and sounds.
#pragma once

#include <string>

namespace BoardFeedback {

// Vibrates when the player has vibration on.
void Shake(int milliseconds);
void PlaySound(const std::string& soundId);

}  // namespace BoardFeedback

// Registers the player data subsystem's components under their template names.
#pragma once

void RegisterPlayerDataComponents();

// Registers the board's component classes under their template names.
#pragma once

void RegisterPuzzleComponents();

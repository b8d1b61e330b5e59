// Registers the screen manager and the sound manager under their template names.
#pragma once

void RegisterUIComponents();

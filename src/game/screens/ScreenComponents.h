// Registers every screen and the widgets screens are built from under their template names.
#pragma once

void RegisterScreenComponents();

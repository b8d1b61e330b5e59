// Registers the start-up procedures and the splash under their template names.
#pragma once

void RegisterStartupComponents();

// Registers the ad managers under their template names.
#pragma once

void RegisterServiceComponents();

// Registers the ad managers and the analytics manager under their template names.
#pragma once

void RegisterServiceComponents();

// Registers the configuration subsystem's components under their template names.
#pragma once

void RegisterConfigComponents();

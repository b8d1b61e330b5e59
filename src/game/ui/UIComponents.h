// Registers the screen framework, start-up and screen component classes.
#pragma once

void RegisterUIComponents();

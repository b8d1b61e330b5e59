// Registers every game component class under the name templates and scenes use for it.
#pragma once

void RegisterGameComponents();

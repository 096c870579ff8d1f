#pragma once

// Plugs the program's log, interface texts and settings into the model's
// hooks. The program calls install() once at start-up.
namespace ModelServices {

void install();
// Puts the model's own defaults back (tests).
void uninstall();

} // namespace ModelServices

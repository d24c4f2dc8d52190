#pragma once

// Puts every built section form in place of its empty stand-in. Called once at start.
void G_RegisterScreens();

// The reader's resources: its dialog templates and icons, built into the
// program.
#pragma once

// Registers the built-in templates (the resource script, compiled at build
// time) and the icons (ICON_1 ... ICON_6) with the ui layer. Call once at
// start-up.
void RegisterViewerResources();

// The reader's resources: its dialog templates and icons, built into the
// program.
#pragma once

// Parses the built-in resource script and registers its templates and the
// icons (ICON_1 ... ICON_6) with the ui layer. Call once at start-up.
void RegisterViewerResources();

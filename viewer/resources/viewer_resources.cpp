#include "viewer_resources.h"

#include <cstddef>
#include <span>

#include "embedded_files.h"
#include "ui/accessible_names.h"
#include "ui/dialog_template.h"
#include "ui/icons.h"

// glimview.rc as compiled at build time (cmake/ResourceScript.cmake).
extern const ui::CompiledDialog kReaderDialogs[];
extern const std::size_t kReaderDialogsCount;

namespace {

// What a screen reader calls the music buttons, which show arrows made of
// block characters, FIND's list, and the five pieces of the banner picture.
void RegisterAccessibleNames() {
    ui::SetAccessibleName("MAIN", 501, "Previous track");
    ui::SetAccessibleName("MAIN", 502, "Stop");
    ui::SetAccessibleName("MAIN", 503, "Play");
    ui::SetAccessibleName("MAIN", 504, "Next track");
    // FIND's list holds the texts that match; its edit box keeps the caption.
    ui::SetAccessibleName("FIND", 102, "Matches");
    for (const char* piece : {"ICON_2", "ICON_3", "ICON_4", "ICON_5", "ICON_6"})
        ui::SetIconAccessibleName(piece, "Glimmora");
}
}  // namespace

void RegisterViewerResources() {
    RegisterAccessibleNames();
    ui::RegisterTemplates(kReaderDialogs, kReaderDialogsCount);
    for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
        const EmbeddedFile& f = kEmbeddedFiles[i];
        ui::RegisterIcon(f.name, std::span<const unsigned char>(f.data, f.size));
    }
}

#include "viewer_resources.h"

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "embedded_files.h"
#include "ui/accessible_names.h"
#include "ui/dialog_template.h"
#include "ui/icons.h"

namespace {
constexpr std::string_view kScriptName = "glimview.rc";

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
    for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
        const EmbeddedFile& f = kEmbeddedFiles[i];
        if (f.name == kScriptName) {
            std::vector<ui::DialogTemplate> templates;
            std::string error;
            std::string_view script(reinterpret_cast<const char*>(f.data), f.size);
            if (!ui::ParseTemplates(script, templates, error)) {
                // The script is part of the program: a fault in it is a build fault.
                std::fprintf(stderr, "glimview.rc, %s\n", error.c_str());
                std::abort();
            }
            ui::RegisterTemplates(std::move(templates));
        } else {
            ui::RegisterIcon(f.name, std::span<const unsigned char>(f.data, f.size));
        }
    }
}

// glimmora-export: the program behind "glimmora export" (export_command.h).
#include <string>
#include <vector>

#include "core/program_info.h"
#include "export_command.h"

int main(int argc, char** argv) {
    if (auto done =
            program_info::AnswerHelpOrVersion(argc, argv, "glimmora-export", launcher::kExportHelp))
        return *done;
    // Skips argv[0], so RunExport gets just the user's arguments; its result becomes the exit code
    // of the program.
    return launcher::RunExport({argv + 1, argv + argc});
}

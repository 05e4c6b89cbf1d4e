// glimmora-check: the program behind "glimmora check" (check_command.h).
#include <string>
#include <vector>

#include "check_command.h"
#include "core/program_info.h"

int main(int argc, char** argv) {
    if (auto done =
            program_info::AnswerHelpOrVersion(argc, argv, "glimmora-check", launcher::kCheckHelp))
        return *done;
    // The program's own name, argv[0], is left out, so RunCheckCommand gets only what was typed
    // behind it.
    return launcher::RunCheckCommand({argv + 1, argv + argc});
}

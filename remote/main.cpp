// tunectl: carries out one music command and ends, always with exit code 0.
// It shows nothing.
#include "command.h"
#include "core/command_line.h"
#include "core/program_end.h"
#include "core/transcript.h"
#include "platform_calls.h"

int main(int argc, char** argv) {
    std::string line = JoinedCommandLine(argc, argv);
    transcript::Start("tunectl", line);
    remote::SystemPlatform platform;
    remote::RunCommand(line, platform);
    Halt(0);
}

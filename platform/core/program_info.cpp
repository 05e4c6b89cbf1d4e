/*
 * Answers a lone --help or --version and words the usage message, giving main its exit code in
 * both cases.
 */
#include "core/program_info.h"

#include <cstdio>
#include <cstring>

namespace program_info {

const char* Version() {
    return GLIMMORA_VERSION;
}

std::optional<int> AnswerHelpOrVersion(int argc, char** argv, const char* name, const char* help) {
    if (argc != 2) return std::nullopt;
    if (std::strcmp(argv[1], "--help") == 0)
        std::fputs(help, stdout);
    else if (std::strcmp(argv[1], "--version") == 0)
        std::printf("%s %s\n", name, Version());
    else
        return std::nullopt;
    // Output may still be buffered, so a failed write can first show at this flush.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int UsageError(const char* name, const char* usage) {
    std::fprintf(stderr, "Usage: %s (%s --help tells more)\n", usage, name);
    return 2;
}

}  // namespace program_info

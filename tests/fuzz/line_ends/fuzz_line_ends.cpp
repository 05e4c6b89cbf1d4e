// Any bytes as a text of an issue, mended by --fix-line-ends' own code on a
// real file: the mended file is the text with CR LF line ends, the old text is
// kept whole as FILE.orig, and nothing else is left in the folder.
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "check/check_line_ends.h"

namespace {

std::string Read(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

int Entries() {
    int n = 0;
    DIR* d = ::opendir(".");
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.' || e->d_name[1] > '.';
    ::closedir(d);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The mender works in the issue folder, the current directory; the
    // fuzzer's own, where it reads its corpus, is taken back at the end.
    static const std::string folder = [] {
        char tmpl[] = "/tmp/glimmora-fuzz-mend-XXXXXX";
        return std::string(::mkdtemp(tmpl) ? tmpl : "");
    }();
    const int home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder.empty() || home < 0 || ::chdir(folder.c_str()) != 0) std::abort();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::FILE* out = std::fopen("TEXT.TXT", "wb");
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);

    std::string why = launcher::MendLineEnds("TEXT.TXT");
    if (!why.empty()) std::abort();  // a regular file of the issue is always mended
    if (Read("TEXT.TXT") != launcher::WithCrLf(text)) std::abort();
    if (Read("TEXT.TXT.orig") != text) std::abort();
    if (Entries() != 2) std::abort();  // no temporary file is left
    ::unlink("TEXT.TXT");
    ::unlink("TEXT.TXT.orig");
    if (::fchdir(home) != 0) std::abort();
    ::close(home);
    return 0;
}

// Any bytes as a text file: every line keeps at most 255 characters, no CR
// and no 26 ever reach a line, and reading ends.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/io_error.h"
#include "core/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::string path = [] {
        char tmpl[] = "/tmp/glimmora-fuzz-lines-XXXXXX";
        int fd = ::mkstemp(tmpl);
        ::close(fd);
        return std::string(tmpl);
    }();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    TextFile f(path);
    f.Reset();
    ShortText line;
    std::size_t lines = 0;
    while (!f.Eof()) {
        f.ReadLn(line);
        if (line.size() > 255) std::abort();
        for (char c : line.view())
            if (c == '\r' || c == 26) std::abort();
        if (++lines > size + 1) std::abort();  // every line consumes at least one byte
    }
    f.Close();
    io::TakeResult();
    return 0;
}

// Any bytes as "GLIMMORA.CFG" in a folder that holds the files A.TXT and
// B.TXT. Reading must end, stay inside the table, or stop the program the
// way it stops for a missing file. A stop ends the process after its box, so
// the box is turned into an exception here that ends this input instead.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/io_error.h"
#include "core/message_box.h"
#include "viewer/issue/catalogue.h"
#include "viewer/issue/reader_blocks.h"

namespace {

struct Stopped {};

int StopInsteadOfBox(HWND, const char*, const char*, UINT) {
    throw Stopped{};
}

std::string Folder() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/glimmora-fuzz-XXXXXX";
        std::string d = ::mkdtemp(tmpl);
        for (const char* f : {"A.TXT", "B.TXT"}) {
            std::FILE* out = std::fopen((d + "/" + f).c_str(), "w");
            std::fclose(out);
        }
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ReaderBlocks blocks;
    SetMessageBoxHandler(StopInsteadOfBox);
    std::string dir = Folder();
    if (::chdir(dir.c_str()) != 0) std::abort();
    std::FILE* out = std::fopen("GLIMMORA.CFG", "wb");
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    try {
        ReadCatalogue();
        for (int k = 1; k <= kCategoryCount; ++k)
            if (Category(k).articleCount > kMaxArticles) std::abort();
    } catch (const Stopped&) {
    }
    io::TakeResult();
    return 0;
}

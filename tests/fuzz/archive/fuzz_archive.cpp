// Any bytes as an archive: libarchive's reading, the name checks and the
// bounds. The unpack must end, write only inside its folder, never more than
// the bounds allow, and only folders and regular files. Any bytes as an
// entry name: a checked name is relative and never climbs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "unpack/archive_reader.h"
#include "unpack/bounds.h"
#include "unpack/entry_name.h"

namespace fs = std::filesystem;

namespace {

const std::string& Work() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/glimmora-fuzz-archive-XXXXXX";
        return std::string(::mkdtemp(tmpl));
    }();
    return dir;
}

void CheckName(std::string_view name) {
    unpack::EntryName checked = unpack::CheckEntryName(name);
    if (!checked.refusal.empty()) return;
    const std::string& p = checked.path;
    if (p.empty()) return;  // the top folder itself
    if (p.front() == '/' || p.back() == '/') std::abort();
    if (p.find('\\') != std::string::npos) std::abort();
    for (std::size_t at = 0; at <= p.size();) {
        std::size_t end = p.find('/', at);
        if (end == std::string::npos) end = p.size();
        std::string_view part(p.data() + at, end - at);
        if (part.empty() || part == "." || part == "..") std::abort();
        at = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CheckName(bytes.substr(0, 256));

    const std::string archive = Work() + "/input";
    const std::string root = Work() + "/tree";
    std::FILE* out = std::fopen(archive.c_str(), "wb");
    std::fwrite(data, 1, size, out);
    std::fclose(out);
    fs::remove_all(root);
    fs::create_directory(root);

    unpack::Tree tree(root);
    unpack::Budget budget;
    unpack::UnpackArchive(archive, "the archive input", tree, budget, {});

    std::uint64_t total = 0;
    std::size_t entries = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        ++entries;
        if (e.is_symlink() || !(e.is_directory() || e.is_regular_file())) std::abort();
        if (e.is_regular_file()) {
            if (e.file_size() > unpack::kMaxEntryBytes) std::abort();
            total += e.file_size();
        }
    }
    if (total > unpack::kMaxTotalBytes || entries > 2 * unpack::kMaxEntries) std::abort();
    // Nothing beside the tree and the input.
    for (const auto& e : fs::directory_iterator(Work()))
        if (e.path() != archive && e.path() != root) std::abort();
    return 0;
}

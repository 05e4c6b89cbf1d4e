/*
 * Turns a file name, or bytes already in memory, into an openmpt module set up for endless play.
 * The file path checks type and size, reads the whole file and hands its bytes to the in-memory
 * path, which parses them. A failure found on the way comes back as a null module with a message
 * for the user.
 */
#include "module_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

#include "core/cp1252.h"
#include "core/file_lookup.h"
#include "mod_layout.h"

namespace winmod {
namespace {

std::string Shown(std::string_view name) {
    return "\"" + cp1252::ToUtf8(name, false) + "\"";
}

LoadResult Failure(std::string text) {
    return LoadResult{nullptr, std::move(text)};
}

// Stereo channels softened a little against the hard left/right of the
// four-channel format; easier on headphones for background music.
constexpr int kStereoSeparationPercent = 50;

}  // namespace

LoadResult LoadModuleData(const void* data, std::size_t size, std::string_view name) {
    // Checked before parsing, so that a shortened file gets its own message: 9000 bytes under a
    // header declaring 10000 are refused, while 10000 or more go on. Data without a recognised
    // layout goes straight to libopenmpt.
    if (auto layout = ReadModLayout(static_cast<const unsigned char*>(data), size);
        layout && size < layout->declaredBytes)
        return Failure("the music file " + Shown(name) + " is cut short: it holds " +
                       std::to_string(size) + " of the " + std::to_string(layout->declaredBytes) +
                       " bytes that its header declares");
    std::ostringstream log;  // libopenmpt's warnings are not for the user
    try {
        // The constructor throws on data it cannot parse; the catch below turns that into a
        // message.
        auto module = std::make_unique<openmpt::module>(static_cast<const char*>(data), size, log);
        if (module->get_duration_seconds() <= 0.0 || module->get_num_orders() <= 0)
            return Failure("the music file " + Shown(name) + " holds no music to play");
        // -1 repeats without end, so the song does not run out while playing.
        module->set_repeat_count(-1);
        module->ctl_set_integer("dither", 0);
        module->set_render_param(openmpt::module::RENDER_STEREOSEPARATION_PERCENT,
                                 kStereoSeparationPercent);
        return LoadResult{std::move(module), {}};
    } catch (const std::exception& e) {
        return Failure("the music file " + Shown(name) + " is not a music module (" + e.what() +
                       ")");
    }
}

LoadResult LoadModuleFile(std::string_view name) {
    if (name.empty()) return Failure("no music file was named on the command line");
    std::string path = ResolveIssueFile(name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Failure("cannot open the music file " + Shown(name) + ": " + std::strerror(errno));
    struct stat st;
    // Opening a directory read-only succeeds, so it is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Failure("the music file " + Shown(name) + " is not a file");
    }
    // Tested before the buffer is allocated; exactly kMaxModuleBytes still passes.
    if (static_cast<unsigned long long>(st.st_size) > kMaxModuleBytes) {
        ::close(fd);
        return Failure("the music file " + Shown(name) + " is too large for a music module");
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    // One read may give fewer bytes than asked. End of file or an error other than EINTR ends the
    // loop with what has arrived.
    while (got < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Drops the unread tail, so the length check sees only bytes really read.
    bytes.resize(got);
    return LoadModuleData(bytes.data(), bytes.size(), name);
}

}  // namespace winmod

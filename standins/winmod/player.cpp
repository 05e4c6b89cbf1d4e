#include "player.h"

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdio>

#include "audio_out.h"
#include "core/transcript.h"
#include "core/wintypes.h"
#include "ipc/registration.h"
#include "ipc/remote_window.h"
#include "media/module_file.h"
#include "reader_watch.h"

namespace winmod {
namespace {

// How often the player looks whether its window entry is still there, in
// case the news of its destruction was lost.
constexpr int kCheckMillis = 200;
// About 21 ms of sound a buffer: quick to answer a command. A render for
// measurement takes larger buffers where its output takes the sound as fast
// as it comes, so that it spends its time decoding rather than waking up.
constexpr std::uint16_t kBufferFrames = 1024;
constexpr std::uint16_t kRenderBufferFrames = 16384;

void ReportError(const std::string& text) {
    transcript::Event("error").utf8("text", text).number("pid", ::getpid()).emit();
    std::fprintf(stderr, "winmod: %s\n", text.c_str());
}

void PlayerEvent(const char* state, const std::string& file, const char* reason = nullptr,
                 const std::string& driver = {}) {
    transcript::Event ev("player");
    ev.utf8("state", state).text("file", file).number("pid", ::getpid());
    if (reason) ev.utf8("reason", reason);
    if (!driver.empty()) ev.utf8("driver", driver);
    ev.emit();
}

// Termination signals end the player as a close does, through a descriptor
// that the loop polls; the audio thread started later inherits the mask.
int TerminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    if (::pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return -1;
    return ::signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
}

class SignalFd {
  public:
    SignalFd() : fd_(TerminationSignals()) {}
    ~SignalFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }

  private:
    int fd_;
};

// One player plays at a time. The reader never waits for its remote, so two
// quick track commands can both look before either new player is there and
// start one each; the two would then play over each other, and the reader's
// close at the end would reach only one. So the newest player ends the ones
// registered before it, as a track command would have.
void EndOlderPlayers(const std::string& ownPath) {
    for (const ipc::RemoteWindow& other : ipc::FindWindows(kWindowClass)) {
        if (other.path() == ownPath) break;  // oldest first: the rest are newer
        ipc::DestroyWindow(other);
    }
}

}  // namespace

int RunPlayer(const PlayerOptions& options) {
    ReaderWatch reader;
    SignalFd signals;
    // The sound output opens while the module loads; it is closed before the
    // module goes.
    LoadResult loaded;
    AudioOut audio;
    std::uint64_t limit = 0;
    if (options.renderSeconds > 0)
        limit = static_cast<std::uint64_t>(options.renderSeconds * 48000);
    audio.BeginOpen(kBufferFrames, limit, kRenderBufferFrames);
    loaded =
        LoadModuleFile(issue_file::Open(options.file, issue_file::Scope::Anywhere), options.file);
    if (!loaded.module) {
        ReportError(loaded.error);
        return 1;
    }
    // A player whose reader has ended already (its close came before the
    // player was there) is never heard, and leaves the other players alone.
    if (reader.ReaderEnded()) {
        PlayerEvent("closed", options.file, "reader ended");
        return 0;
    }
    std::string error;
    auto window = ipc::WindowRegistration::Register(kWindowClass, &error);
    if (!window) {
        ReportError(error);
        return 1;
    }
    EndOlderPlayers(window->path());
    if (!audio.FinishOpen(*loaded.module, error)) {
        ReportError(error);
        return 1;
    }
    if (limit > 0 && audio.rate() != 48000)
        limit = static_cast<std::uint64_t>(options.renderSeconds * audio.rate());

    audio.Play();
    PlayerEvent("playing", options.file, nullptr, audio.driver());

    bool audioReported = false;
    const char* reason = nullptr;
    while (reason == nullptr) {
        // poll skips the entries whose descriptor is -1.
        pollfd fds[4] = {{window->fd(), POLLIN, 0},
                         {audio.notifyFd(), POLLIN, 0},
                         {signals.fd(), POLLIN, 0},
                         {reader.fd(), POLLIN, 0}};
        ::poll(fds, 4, kCheckMillis);
        if (fds[2].revents & POLLIN) reason = "signal";
        if ((fds[3].revents & POLLIN) || (reader.fd() < 0 && reader.ReaderEnded()))
            reason = "reader ended";
        if (fds[1].revents & POLLIN) {
            audio.Acknowledge();
            if (!audioReported && audio.FirstBufferPlayed()) {
                audioReported = true;
                transcript::Event("audio")
                    .text("file", options.file)
                    .number("pid", ::getpid())
                    .emit();
            }
            if (audio.LimitReached()) reason = "rendered";
        }
        while (reason == nullptr) {
            auto m = window->Next();
            if (!m) break;
            if (m->kind == ipc::Message::Kind::Destroy) {
                reason = "destroyed";
            } else if (m->msg == WM_CLOSE) {
                reason = "close";
            } else if (m->msg == WM_COMMAND && LOWORD(m->wParam) == kStopCommand) {
                audio.Pause();
                PlayerEvent("stopped", options.file);
            } else if (m->msg == WM_COMMAND && LOWORD(m->wParam) == kPlayCommand) {
                audio.Play();
                PlayerEvent("playing", options.file);
            }
        }
        if (reason == nullptr && !window->StillRegistered()) reason = "destroyed";
    }
    audio.Pause();
    PlayerEvent("closed", options.file, reason);
    return 0;
}

}  // namespace winmod

/*
 * Turns each music action into one command for the remote. Starting and stepping also keep the
 * current track's number, while stop, play and close leave it as it is.
 */
#include "music.h"

#include <string>

#include "core/exec.h"
#include "viewer/issue/issue_files.h"

std::int16_t CurrentTrack = 0;

namespace {
// Any other number is track 1.
const char* TrackFile(int track) {
    return kTrackFiles[track >= 1 && track <= kTrackCount ? track - 1 : 0];
}
}  // namespace

void SendRemoteCommand(std::string_view word) {
    std::string line = "TUNECTL " + std::string(word);
    WinExec(line.c_str(), SW_HIDE);
}

void StartMusic() {
    SendRemoteCommand(kTrackFiles[0]);
    CurrentTrack = 1;
}

void StopMusic() {
    SendRemoteCommand("STOP");
}

void PlayMusic() {
    SendRemoteCommand("PLAY");
}

void PreviousTrack() {
    // Steps first, then wraps: from track 1 the number falls to 0 and becomes 3.
    --CurrentTrack;
    if (CurrentTrack < 1) CurrentTrack = 3;
    SendRemoteCommand(TrackFile(CurrentTrack));
}

void NextTrack() {
    ++CurrentTrack;
    if (CurrentTrack > 3) CurrentTrack = 1;
    SendRemoteCommand(TrackFile(CurrentTrack));
}

void CloseMusic() {
    SendRemoteCommand("CLOSE");
}

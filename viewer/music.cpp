#include "music.h"

#include <string>

#include "core/exec.h"

std::int16_t CurrentTrack = 0;

namespace {
const char* TrackFile(int track) {
    switch (track) {
        case 2:
            return "2.MOD";
        case 3:
            return "3.MOD";
        default:
            return "1.MOD";
    }
}
}  // namespace

void SendRemoteCommand(std::string_view word) {
    std::string line = "TUNECTL " + std::string(word);
    WinExec(line.c_str(), SW_HIDE);
}

void StartMusic() {
    SendRemoteCommand("1.MOD");
    CurrentTrack = 1;
}

void StopMusic() {
    SendRemoteCommand("STOP");
}

void PlayMusic() {
    SendRemoteCommand("PLAY");
}

void PreviousTrack() {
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

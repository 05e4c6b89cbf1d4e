// The viewer's side of the background music: one-word commands to the music
// remote, each a new hidden process that nothing waits for.
#pragma once

#include <cstdint>
#include <string_view>

// The track the viewer last started: 1..3 once the music runs, 0 before.
extern std::int16_t CurrentTrack;

void SendRemoteCommand(std::string_view word);
void StartMusic();
void StopMusic();
void PlayMusic();
void PreviousTrack();
void NextTrack();
void CloseMusic();

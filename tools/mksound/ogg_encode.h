#pragma once
// Ogg Vorbis encoding of float PCM with libvorbisenc, shared by the sound
// builder and by tests that make their own sound files.
#include <cstdint>
#include <vector>

// interleaved holds frames x channels samples in -1..1. quality is vorbisenc's
// VBR quality (-0.1..1). False when the encoder refuses the layout.
bool EncodeOggVorbis(const std::vector<float>& interleaved, int channels, int rate,
                     float quality, std::vector<uint8_t>& out);

#pragma once
// A low-latency playback stream into the default sink, for the benchmarks that play sound
// into the sink whose monitor is the program's input.
#include <pulse/simple.h>

#include <cstdint>
#include <cstdio>

namespace bench {

inline pa_simple* OpenPlayer(const char* name)
{
    pa_sample_spec spec{PA_SAMPLE_S16LE, 44100, 1};
    pa_buffer_attr attr{std::uint32_t(-1), 441 * 2 * 2, std::uint32_t(-1), 441, std::uint32_t(-1)};
    int error = 0;
    pa_simple* player = pa_simple_new(nullptr, name, PA_STREAM_PLAYBACK, nullptr, name, &spec, nullptr, &attr, &error);
    if (!player) std::fprintf(stderr, "no PulseAudio server\n");
    return player;
}

}  // namespace bench

/* The floor of hearing sound in fragments: a bare PulseAudio client that records the music
 * mode's fragments (256 frames of 16-bit mono at 44.1 kHz, asked for with the adjust-latency
 * flag) on PulseAudio's own main loop and does nothing with them. bench/mode_load.py runs it
 * beside the music mode. */
#include <pulse/pulseaudio.h>

static void readable(pa_stream* stream, size_t bytes, void* userdata)
{
    (void)bytes;
    (void)userdata;
    const void* data;
    size_t length;
    while (pa_stream_peek(stream, &data, &length) >= 0 && length > 0) pa_stream_drop(stream);
}

static void stateChanged(pa_context* context, void* userdata)
{
    (void)userdata;
    if (pa_context_get_state(context) != PA_CONTEXT_READY) return;
    const pa_sample_spec spec = {PA_SAMPLE_S16LE, 44100, 1};
    pa_stream* stream = pa_stream_new(context, "floor", &spec, NULL);
    pa_stream_set_read_callback(stream, readable, NULL);
    const pa_buffer_attr attr = {(uint32_t)-1, (uint32_t)-1, (uint32_t)-1, (uint32_t)-1, 512};
    pa_stream_connect_record(stream, NULL, &attr, PA_STREAM_ADJUST_LATENCY);
}

int main(void)
{
    pa_mainloop* loop = pa_mainloop_new();
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "floor");
    pa_context_set_state_callback(context, stateChanged, NULL);
    if (pa_context_connect(context, NULL, PA_CONTEXT_NOAUTOSPAWN, NULL) < 0) return 1;
    int result = 0;
    pa_mainloop_run(loop, &result);
    return result;
}

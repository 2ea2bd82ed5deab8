#include "PulseLibrary.h"

#include <cstdio>

#include "platform/SharedLibrary.h"

namespace blinkora {

const PulseLibrary* Pulse()
{
    static PulseLibrary lib;
    static const bool ok = [] {
        SharedLibrary so("libpulse.so.0");
        if (!so.open()) {
            std::fprintf(stderr, "blinkora: %s\n", so.error().c_str());
            return false;
        }
        auto load = [&](auto& f, const char* name) { so.take(f, name); };
        load(lib.context_connect, "pa_context_connect");
        load(lib.context_disconnect, "pa_context_disconnect");
        load(lib.context_get_source_info_list, "pa_context_get_source_info_list");
        load(lib.context_get_state, "pa_context_get_state");
        load(lib.context_new, "pa_context_new");
        load(lib.context_set_state_callback, "pa_context_set_state_callback");
        load(lib.context_unref, "pa_context_unref");
        load(lib.operation_get_state, "pa_operation_get_state");
        load(lib.operation_unref, "pa_operation_unref");
        load(lib.sample_spec_valid, "pa_sample_spec_valid");
        load(lib.stream_connect_playback, "pa_stream_connect_playback");
        load(lib.stream_connect_record, "pa_stream_connect_record");
        load(lib.stream_cork, "pa_stream_cork");
        load(lib.stream_disconnect, "pa_stream_disconnect");
        load(lib.stream_drop, "pa_stream_drop");
        load(lib.stream_get_state, "pa_stream_get_state");
        load(lib.stream_new, "pa_stream_new");
        load(lib.stream_peek, "pa_stream_peek");
        load(lib.stream_readable_size, "pa_stream_readable_size");
        load(lib.stream_set_read_callback, "pa_stream_set_read_callback");
        load(lib.stream_set_state_callback, "pa_stream_set_state_callback");
        load(lib.stream_set_write_callback, "pa_stream_set_write_callback");
        load(lib.stream_unref, "pa_stream_unref");
        load(lib.stream_writable_size, "pa_stream_writable_size");
        load(lib.stream_write, "pa_stream_write");
        load(lib.threaded_mainloop_free, "pa_threaded_mainloop_free");
        load(lib.threaded_mainloop_get_api, "pa_threaded_mainloop_get_api");
        load(lib.threaded_mainloop_lock, "pa_threaded_mainloop_lock");
        load(lib.threaded_mainloop_new, "pa_threaded_mainloop_new");
        load(lib.threaded_mainloop_signal, "pa_threaded_mainloop_signal");
        load(lib.threaded_mainloop_start, "pa_threaded_mainloop_start");
        load(lib.threaded_mainloop_stop, "pa_threaded_mainloop_stop");
        load(lib.threaded_mainloop_unlock, "pa_threaded_mainloop_unlock");
        load(lib.threaded_mainloop_wait, "pa_threaded_mainloop_wait");
        return so.complete();
    }();
    return ok ? &lib : nullptr;
}

}  // namespace blinkora

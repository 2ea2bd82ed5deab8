#pragma once
// libmosquitto, opened when the program first connects to an MQTT broker rather than at
// its start: the library and what it pulls in (OpenSSL's two libraries) would otherwise be
// mapped and linked at every start, for a broker that most runs never use. The functions
// the program uses, by the names of mosquitto.h without their prefix.
#include <mosquitto.h>

namespace blinkora {

struct MosquittoLibrary {
    decltype(&::mosquitto_lib_init) lib_init = nullptr;
    decltype(&::mosquitto_lib_version) lib_version = nullptr;
    decltype(&::mosquitto_new) new_ = nullptr;
    decltype(&::mosquitto_destroy) destroy = nullptr;
    decltype(&::mosquitto_connect_callback_set) connect_callback_set = nullptr;
    decltype(&::mosquitto_message_callback_set) message_callback_set = nullptr;
    decltype(&::mosquitto_username_pw_set) username_pw_set = nullptr;
    decltype(&::mosquitto_int_option) int_option = nullptr;
    decltype(&::mosquitto_tls_set) tls_set = nullptr;
    decltype(&::mosquitto_will_set) will_set = nullptr;
    decltype(&::mosquitto_connect) connect_ = nullptr;
    decltype(&::mosquitto_socket) socket_ = nullptr;
    decltype(&::mosquitto_want_write) want_write = nullptr;
    decltype(&::mosquitto_loop_read) loop_read = nullptr;
    decltype(&::mosquitto_loop_write) loop_write = nullptr;
    decltype(&::mosquitto_loop_misc) loop_misc = nullptr;
    decltype(&::mosquitto_publish) publish = nullptr;
    decltype(&::mosquitto_subscribe) subscribe = nullptr;
    decltype(&::mosquitto_disconnect) disconnect = nullptr;
    decltype(&::mosquitto_strerror) strerror = nullptr;
    decltype(&::mosquitto_connack_string) connack_string = nullptr;
};

// The library, opened and initialised (mosquitto_lib_init) once; throws AppError with the
// reason when it cannot be.
const MosquittoLibrary& Mosquitto();

}  // namespace blinkora

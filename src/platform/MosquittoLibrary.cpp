#include "MosquittoLibrary.h"

#include <QCoreApplication>

#include <string>

#include "Convert.h"
#include "SharedLibrary.h"

namespace blinkora {

const MosquittoLibrary& Mosquitto()
{
    static MosquittoLibrary lib;
    static const std::string failed = []() -> std::string {
        SharedLibrary so("libmosquitto.so.1");
        if (!so.open())
            return QCoreApplication::translate("MosquittoLibrary", "libmosquitto se nepodařilo načíst: %1")
                .arg(QString::fromLocal8Bit(so.error().c_str()))
                .toStdString();
        so.take(lib.lib_init, "mosquitto_lib_init");
        so.take(lib.lib_version, "mosquitto_lib_version");
        so.take(lib.new_, "mosquitto_new");
        so.take(lib.destroy, "mosquitto_destroy");
        so.take(lib.connect_callback_set, "mosquitto_connect_callback_set");
        so.take(lib.message_callback_set, "mosquitto_message_callback_set");
        so.take(lib.username_pw_set, "mosquitto_username_pw_set");
        so.take(lib.int_option, "mosquitto_int_option");
        so.take(lib.tls_set, "mosquitto_tls_set");
        so.take(lib.will_set, "mosquitto_will_set");
        so.take(lib.connect_, "mosquitto_connect");
        so.take(lib.socket_, "mosquitto_socket");
        so.take(lib.want_write, "mosquitto_want_write");
        so.take(lib.loop_read, "mosquitto_loop_read");
        so.take(lib.loop_write, "mosquitto_loop_write");
        so.take(lib.loop_misc, "mosquitto_loop_misc");
        so.take(lib.publish, "mosquitto_publish");
        so.take(lib.subscribe, "mosquitto_subscribe");
        so.take(lib.disconnect, "mosquitto_disconnect");
        so.take(lib.strerror, "mosquitto_strerror");
        so.take(lib.connack_string, "mosquitto_connack_string");
        if (!so.complete())
            return QCoreApplication::translate("MosquittoLibrary", "libmosquitto se nepodařilo načíst: chybí v ní některé funkce").toStdString();
        lib.lib_init();
        return {};
    }();
    if (!failed.empty()) throw AppError(failed);
    return lib;
}

}  // namespace blinkora

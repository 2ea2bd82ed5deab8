#include "CurlLibrary.h"

#include <QCoreApplication>

#include <string>

#include "Convert.h"
#include "SharedLibrary.h"

namespace blinkora {

const CurlLibrary& Curl()
{
    static CurlLibrary lib;
    static const std::string failed = []() -> std::string {
        SharedLibrary so("libcurl.so.4");
        if (!so.open())
            return QCoreApplication::translate("CurlLibrary", "libcurl se nepodařilo načíst: %1")
                .arg(QString::fromLocal8Bit(so.error().c_str()))
                .toStdString();
        auto load = [&](auto& f, const char* name) { so.take(f, name); };
        load(lib.global_init, "curl_global_init");
        load(lib.easy_init, "curl_easy_init");
        load(lib.easy_setopt, "curl_easy_setopt");
        load(lib.easy_perform, "curl_easy_perform");
        load(lib.easy_getinfo, "curl_easy_getinfo");
        load(lib.easy_cleanup, "curl_easy_cleanup");
        load(lib.easy_strerror, "curl_easy_strerror");
        load(lib.multi_init, "curl_multi_init");
        load(lib.multi_add_handle, "curl_multi_add_handle");
        load(lib.multi_perform, "curl_multi_perform");
        load(lib.multi_poll, "curl_multi_poll");
        load(lib.multi_info_read, "curl_multi_info_read");
        load(lib.multi_remove_handle, "curl_multi_remove_handle");
        load(lib.multi_cleanup, "curl_multi_cleanup");
        load(lib.slist_append, "curl_slist_append");
        load(lib.slist_free_all, "curl_slist_free_all");
        if (!so.complete()) return QCoreApplication::translate("CurlLibrary", "libcurl se nepodařilo načíst: chybí v ní některé funkce").toStdString();
        if (lib.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) return QCoreApplication::translate("CurlLibrary", "libcurl se nepodařilo spustit").toStdString();
        return {};
    }();
    if (!failed.empty()) throw AppError(failed);
    return lib;
}

}  // namespace blinkora

#pragma once
// libcurl, opened the first time the program downloads or sends mail rather than at its
// start: the library and the two dozen it pulls in (TLS, Kerberos, LDAP, SSH, HTTP/2…)
// would otherwise be mapped and linked at every start, window and headless alike, for a
// download or a mail that most runs never make. The functions the program uses, by the
// names of curl.h without their prefix.
#include <curl/curl.h>

namespace blinkora {

struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

// The library, opened and initialised (curl_global_init) once; throws AppError with the
// reason when it cannot be.
const CurlLibrary& Curl();

}  // namespace blinkora

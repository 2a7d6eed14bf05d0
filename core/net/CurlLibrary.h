// libcurl (the SMTP sender, the FTP transfers), loaded when it is first
// needed rather than at the program's start (LibraryLoader.h): a machine
// without libcurl starts and sells; sending mail or fetching over FTP then
// says what is missing.
//
//     const curllib::Api *curl = curllib::Load(&why);
//     if (!curl) return fail(why);
//     CURL *h = curl->curl_easy_init();
// Get() is for code that only runs after a successful Load() (destructors of
// handles the library made).
#pragma once

#include "core/base/LibraryLoader.h"

#include <QString>
#include <curl/curl.h>

namespace curllib {

struct Api {
    decltype(&::curl_global_init) curl_global_init;
    decltype(&::curl_easy_init) curl_easy_init;
    decltype(&::curl_easy_reset) curl_easy_reset;
    decltype(&::curl_easy_setopt) curl_easy_setopt;
    decltype(&::curl_easy_getinfo) curl_easy_getinfo;
    decltype(&::curl_easy_perform) curl_easy_perform;
    decltype(&::curl_easy_cleanup) curl_easy_cleanup;
    decltype(&::curl_easy_strerror) curl_easy_strerror;
    decltype(&::curl_slist_append) curl_slist_append;
    decltype(&::curl_slist_free_all) curl_slist_free_all;
    decltype(&::curl_mime_init) curl_mime_init;
    decltype(&::curl_mime_free) curl_mime_free;
    decltype(&::curl_mime_addpart) curl_mime_addpart;
    decltype(&::curl_mime_data) curl_mime_data;
    decltype(&::curl_mime_filedata) curl_mime_filedata;
    decltype(&::curl_mime_filename) curl_mime_filename;
    decltype(&::curl_mime_type) curl_mime_type;
    decltype(&::curl_mime_encoder) curl_mime_encoder;
};

// Loads libcurl once (and runs its global set-up); nullptr with the reason in
// `error` when it cannot be loaded, every later call gives the same answer.
const Api *Load(QString *error = nullptr);
// The loaded table; only after Load() succeeded.
const Api &Get();

}  // namespace curllib

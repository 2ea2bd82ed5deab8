#include "UrlDownload.h"

#include <QCoreApplication>
#include <QSaveFile>

#include "Convert.h"
#include "CurlLibrary.h"
#include "SaveFile.h"

namespace blinkora {
namespace {

struct Transfer {
    QSaveFile* file;
    bool writeFailed = false;
};

size_t onData(char* data, size_t size, size_t count, void* userdata)
{
    auto* t = static_cast<Transfer*>(userdata);
    const qint64 n = qint64(size * count);
    if (t->file->write(data, n) != n) {
        t->writeFailed = true;
        return 0;
    }
    return size * count;
}

}  // namespace

void UrlDownload::Execute()
{
    const CurlLibrary& curl = Curl();
    QSaveFile file(FileName);
    if (!file.open(kSaveFileMode))
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()).toStdString());
    Transfer transfer{&file};
    CURL* easy = curl.easy_init();
    CURLM* multi = curl.multi_init();
    const QByteArray url = Url.toUtf8();
    curl.easy_setopt(easy, CURLOPT_URL, url.constData());
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, onData);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl.easy_setopt(easy, CURLOPT_FAILONERROR, 1L);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, connectTimeout);
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    char reason[CURL_ERROR_SIZE] = {};
    curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, reason);
    curl.multi_add_handle(multi, easy);

    bool cancelled = false;
    int running = 1;
    CURLcode result = CURLE_OK;
    // The multi interface answers at once when bytes arrive, and reports at least every
    // 100 ms even while the server sends nothing.
    while (running && !cancelled) {
        curl.multi_perform(multi, &running);
        if (running) curl.multi_poll(multi, nullptr, 0, 100, nullptr);
        curl_off_t now = 0, total = 0;
        curl.easy_getinfo(easy, CURLINFO_SIZE_DOWNLOAD_T, &now);
        curl.easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
        DownloadReport report{std::uint32_t(now), std::uint32_t(total > 0 ? total : 0),
                              now > 0 ? QCoreApplication::translate("UrlDownload", "Stahování") : QCoreApplication::translate("UrlDownload", "Připojování")};
        if (OnProgress) OnProgress(report, cancelled);
    }
    if (!cancelled) {
        int left = 0;
        while (CURLMsg* msg = curl.multi_info_read(multi, &left))
            if (msg->msg == CURLMSG_DONE) result = msg->data.result;
    }
    long httpStatus = 0;
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &httpStatus);
    curl.multi_remove_handle(multi, easy);
    curl.easy_cleanup(easy);
    curl.multi_cleanup(multi);
    if (cancelled) throw AppError(QCoreApplication::translate("UrlDownload", "Stahování bylo zrušeno").toStdString());
    if (transfer.writeFailed) throw AppError(QStringLiteral("Cannot write \"%1\"").arg(FileName).toStdString());
    if (result == CURLE_HTTP_RETURNED_ERROR) throw AppError(QCoreApplication::translate("UrlDownload", "server odpověděl HTTP %1").arg(httpStatus).toStdString());
    if (result != CURLE_OK) throw AppError(*reason ? reason : curl.easy_strerror(result));
    if (!file.commit())
        throw AppError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, file.errorString()).toStdString());
}

}  // namespace blinkora

#pragma once
// Downloads one address into one file, blocking, with progress reports: received and
// expected bytes and a status text, and a cancel flag in each report. The file appears
// under its name only once the download has ended without error; a failed or cancelled
// download leaves no partial file behind. http and https.
#include <QString>
#include <cstdint>
#include <functional>

namespace blinkora {

struct DownloadReport {
    std::uint32_t progress = 0;
    std::uint32_t progressMax = 0;
    QString statusText;
};

class UrlDownload {
public:
    QString Url;
    QString FileName;
    // Called at least every 100 ms while the download runs; setting cancel stops it.
    std::function<void(const DownloadReport& report, bool& cancel)> OnProgress;
    // Seconds to wait for a connection.
    long connectTimeout = 10;

    // Throws AppError when the download fails or is cancelled.
    void Execute();
};

}  // namespace blinkora

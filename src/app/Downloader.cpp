#include "Downloader.h"

namespace blinkora {

TfrmDownloader* frmDownloader = nullptr;

TfrmDownloader::TfrmDownloader(QWidget* parent) : QDialog(parent)
{
    frmDownloader = this;
    setObjectName("frmDownloader");
    setWindowTitle(QString::fromUtf8("Aktualizace"));
}

}  // namespace blinkora

#pragma once
// The update window: downloads the update archive from the maker's server into the file
// the user chose, with progress, stop and a new start. The archive is only stored.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <atomic>
#include <mutex>
#include <thread>

#include "ui/widgets/LevelBar.h"
#include "platform/UrlDownload.h"

namespace blinkora {

class TfrmDownloader : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDownloader(QWidget* parent = nullptr);
    ~TfrmDownloader() override;

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLabel* Label3;
    TQProgressBar* ProgressBar1;
    QLabel* Label6;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    bool StopRequested = false;

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    // Starts the download on a thread of its own; its reports and its end come back to the
    // window's thread, which alone touches the window.
    void DoDownload();
    void DownloadProgress(const DownloadReport& report, bool& cancel);
    bool Downloading() const { return downloading_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void showProgress();
    void finished(bool ok, const QString& error);
    bool downloading_ = false;
    bool closeWhenDone_ = false;
    bool stopped_ = false;
    std::thread worker_;
    std::atomic<bool> cancel_{false};
    // The newest report, and whether one is on its way to the window.
    std::mutex reportLock_;
    DownloadReport report_;
    bool reportPosted_ = false;
};

extern TfrmDownloader* frmDownloader;

}  // namespace blinkora

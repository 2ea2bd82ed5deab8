#pragma once
// The update window: downloads the update archive from the maker's server into the file
// the user chose, with progress, stop and a new start. The archive is only stored.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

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
    void DoDownload();
    void DownloadProgress(const DownloadReport& report, bool& cancel);

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    bool downloading_ = false;
    bool closeWhenDone_ = false;
};

extern TfrmDownloader* frmDownloader;

}  // namespace blinkora

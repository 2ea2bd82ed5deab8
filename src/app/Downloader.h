#pragma once
#include <QDialog>

namespace blinkora {

class TfrmDownloader : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDownloader(QWidget* parent = nullptr);
};

extern TfrmDownloader* frmDownloader;

}  // namespace blinkora

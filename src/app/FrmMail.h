#pragma once
#include <QDialog>

namespace blinkora {

class TfrmMailSend : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMailSend(QWidget* parent = nullptr);
};

extern TfrmMailSend* frmMailSend;

}  // namespace blinkora

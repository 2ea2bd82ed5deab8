#include "FrmMail.h"

namespace blinkora {

TfrmMailSend* frmMailSend = nullptr;

TfrmMailSend::TfrmMailSend(QWidget* parent) : QDialog(parent)
{
    frmMailSend = this;
    setObjectName("frmMailSend");
    setWindowTitle(QString::fromUtf8("Odeslání mailu"));
}

}  // namespace blinkora

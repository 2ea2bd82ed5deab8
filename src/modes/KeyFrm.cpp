#include "KeyFrm.h"

namespace blinkora {

TfrmKey* frmKey = nullptr;

TfrmKey::TfrmKey(QWidget* parent) : QDialog(parent)
{
    frmKey = this;
    setObjectName("frmKey");
    setWindowTitle(QString::fromUtf8("Test klávesy"));
}

}  // namespace blinkora

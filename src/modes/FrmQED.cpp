#include "FrmQED.h"

namespace blinkora {

TQED* QED = nullptr;

TQED::TQED(QWidget* parent) : QDialog(parent)
{
    QED = this;
    setObjectName("QED");
    setWindowTitle(QString::fromUtf8("QuickEditor"));
}

}  // namespace blinkora

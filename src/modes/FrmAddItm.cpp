#include "FrmAddItm.h"

#include "app/FrmMain.h"

namespace blinkora {

TAddItm* AddItm = nullptr;

TAddItm::TAddItm(QWidget* parent) : QDialog(parent), Edit2(new QLineEdit(this))
{
    AddItm = this;
    setObjectName("AddItm");
    setWindowTitle(QString::fromUtf8("Přidat položku"));
    Edit2->setObjectName("Edit2");
    Edit2->setGeometry(16, 40, 160, 21);
    setFixedSize(300, 160);
    // The dialog's format edit exists only now, so the LED count is applied here first.
    if (MainForm) MainForm->SetLEDCount();
}

TAddItm::~TAddItm()
{
    if (AddItm == this) AddItm = nullptr;
}

}  // namespace blinkora

#include "FrmQED.h"

#include <QVBoxLayout>

#include "engine/controls/Commands.h"
#include "ui/widgets/ErrorBox.h"
#include "ui/widgets/SecondaryWindows.h"

namespace blinkora {

TQED* QED = nullptr;

TQED::TQED(QWidget* parent, CommandLayer& commands)
    : QDialog(parent), Memo1(new QPlainTextEdit(this)), Button1(new QPushButton(tr("Pokračovat"), this)),
      Button2(new QPushButton(tr("Zrušit"), this)), commands_(commands)
{
    QED = this;
    setObjectName("QED");
    setWindowTitle(tr("QuickEditor"));
    resize(264, 341);
    KeepCentred(this);
    Memo1->setObjectName("Memo1");
    Memo1->setAccessibleName(tr("Řádky sestavy"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Button1->setObjectName("Button1");
    Button2->setObjectName("Button2");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    layout->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, guard([this] { Button1Click(); }));
    connect(Button2, &QPushButton::clicked, this, guard([this] { Button2Click(); }));
}

TQED::~TQED()
{
    if (QED == this) QED = nullptr;
}

void TQED::Button1Click()
{
    // The light show plays the new rows from the first.
    commands_.RestartRows(SplitLines(Memo1->toPlainText()));
    accept();
}

void TQED::Button2Click() { reject(); }

}  // namespace blinkora

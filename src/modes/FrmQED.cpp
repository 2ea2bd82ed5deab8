#include "FrmQED.h"

#include <QRegularExpression>
#include <QVBoxLayout>

#include "app/FrmMain.h"
#include "platform/ErrorBox.h"
#include "platform/SecondaryWindows.h"

namespace blinkora {

TQED* QED = nullptr;

QStringList SplitLines(const QString& text)
{
    static const QRegularExpression lineBreak("\r\n|\r|\n|\u2029");
    QStringList lines = text.split(lineBreak);
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

QString MemoText(const QStringList& lines)
{
    QString text = lines.join('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) text += '\n';
    return text;
}

TQED::TQED(QWidget* parent)
    : QDialog(parent), Memo1(new QPlainTextEdit(this)), Button1(new QPushButton(QString::fromUtf8("Pokračovat"), this)),
      Button2(new QPushButton(QString::fromUtf8("Zrušit"), this))
{
    QED = this;
    setObjectName("QED");
    setWindowTitle("QuickEditor");
    resize(264, 341);
    KeepCentred(this);
    Memo1->setObjectName("Memo1");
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
    MainForm->SequenceIndex = 0;
    MainForm->Sestava->clear();
    MainForm->Sestava->addItems(SplitLines(Memo1->toPlainText()));
    accept();
}

void TQED::Button2Click() { reject(); }

}  // namespace blinkora

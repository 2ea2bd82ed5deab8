#include "FrmMail.h"

#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include "engine/settings/ServerSettings.h"
#include "platform/Convert.h"
#include "ui/widgets/ErrorBox.h"
#include "platform/SmtpMail.h"

namespace blinkora {

TfrmMailSend* frmMailSend = nullptr;

TfrmMailSend::TfrmMailSend(QWidget* parent)
    : QDialog(parent), NameA(new QLineEdit(this)), SubjectA(new QLineEdit(this)),
      Memo1(new QPlainTextEdit(tr("Text zprávy"), this)),
      Button1(new QPushButton(tr("Odeslat"), this))
{
    frmMailSend = this;
    setObjectName("frmMailSend");
    setWindowTitle(tr("Odeslání mailu"));
    NameA->setObjectName("NameA");
    SubjectA->setObjectName("SubjectA");
    Memo1->setObjectName("Memo1");
    Button1->setObjectName("Button1");
    auto* layout = new QVBoxLayout(this);
    // Each field is named by its label, as a screen reader says it.
    auto* nameLabel = new QLabel(tr("Vaše jméno nebo m@il:"), this);
    nameLabel->setBuddy(NameA);
    layout->addWidget(nameLabel);
    layout->addWidget(NameA);
    auto* subjectLabel = new QLabel(tr("Přemět m@ilu:"), this);
    subjectLabel->setBuddy(SubjectA);
    layout->addWidget(subjectLabel);
    layout->addWidget(SubjectA);
    Memo1->setAccessibleName(tr("Text zprávy"));
    layout->addWidget(Memo1, 1);
    layout->addWidget(Button1);
    resize(360, 320);
    connect(Button1, &QPushButton::clicked, this, guard([this] { Button1Click(); }));
}

TfrmMailSend::~TfrmMailSend()
{
    // A mail on its way is let finish (its time-out is a few seconds).
    if (sending_.joinable()) sending_.join();
    if (frmMailSend == this) frmMailSend = nullptr;
}

void TfrmMailSend::Button1Click()
{
    const ServerSettings servers = LoadServerSettings();
    MailMessage m{servers.mailFrom, NameA->text(), servers.mailTo, "Blinkora - " + SubjectA->text(),
                  Memo1->toPlainText()};
    // Assigning to a joinable std::thread would end the program too, so the finished worker of the
    // previous mail is joined first.
    if (sending_.joinable()) sending_.join();
    Button1->setEnabled(false);
    // The settings and the message are captured by value, because this method returns while the
    // worker still needs them.
    sending_ = std::thread([this, servers, m] {
        bool sent = true;
        try {
            // No authentication: the mail server takes mail for the makers' mailbox.
            SendMail(servers.smtpHost, servers.smtpPort, m, 5);
        } catch (const AppError&) {
            sent = false;
        }
        // The window lives until this thread is joined: it is still there.
        QMetaObject::invokeMethod(this, [this, sent] { showOutcome(sent); }, Qt::QueuedConnection);
    });
}

void TfrmMailSend::showOutcome(bool sent)
{
    // Enabled before the box opens, since exec does not return until the box is closed.
    Button1->setEnabled(true);
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kApplicationTitle),
                    sent ? tr("E-m@il byl úspěšně odeslán !")
                         : tr("E-m@il NEBYL odeslán !!! Vyskytla se chyba !!!"),
                    QMessageBox::Ok, this);
    box.setObjectName("MailOutcomeBox");
    box.exec();
}

}  // namespace blinkora

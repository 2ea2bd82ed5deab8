#pragma once
// The feedback mail window: a name, a subject and a text, sent to the makers over SMTP.
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <thread>

namespace blinkora {

class TfrmMailSend : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMailSend(QWidget* parent = nullptr);
    ~TfrmMailSend() override;
    QLineEdit* NameA;
    QLineEdit* SubjectA;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    // Sends the mail on a thread of its own (a slow or silent server holds up neither the
    // window nor the LEDs); the outcome box follows when it is done.
    void Button1Click();

private:
    void showOutcome(bool sent);
    std::thread sending_;
};

extern TfrmMailSend* frmMailSend;

}  // namespace blinkora

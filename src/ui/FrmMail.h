#pragma once
// The feedback mail window: a name, a subject and a text, sent to the makers over SMTP.
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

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
    void Button1Click();
};

extern TfrmMailSend* frmMailSend;

}  // namespace blinkora

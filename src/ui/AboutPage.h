#pragma once
// The about page: the terms, the makers, the feedback mail and the web page.
#include <QLabel>
#include <QPlainTextEdit>

namespace blinkora {

class AboutPage : public QObject {
    Q_OBJECT
public:
    explicit AboutPage(QWidget* page);
    QPlainTextEdit* Memo2;
    QLabel* Label25;
    QLabel* Label28;
    QLabel* Label30;
    QLabel* Image2;
    void WebLinkClick();
    void MailClick();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
};

}  // namespace blinkora

#pragma once
// The maker's servers: the address of the update archive, the mail server and the two
// mail addresses of the feedback mail, and the web page. Built-in values, which the file
// Servers.ini beside the program can replace (section [Servers], keys UpdateUrl,
// SmtpHost, SmtpPort, MailFrom, MailTo, WebUrl).
#include <QString>

namespace blinkora {

struct ServerSettings {
    QString updateUrl;
    QString smtpHost;
    int smtpPort = 25;
    QString mailFrom;
    QString mailTo;
    QString webUrl;
};

ServerSettings LoadServerSettings();

}  // namespace blinkora

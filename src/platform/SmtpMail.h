#pragma once
// One mail over SMTP: one connection, no authentication, one recipient, over STARTTLS
// when the server offers it. Header text is
// encoded for mail (RFC 2047) where it is not plain ASCII, and no field can start a
// header line of its own: line breaks in it become blanks.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace blinkora {

struct MailMessage {
    QString fromAddress;
    QString fromName;
    QString to;
    QString subject;
    QString body;
};

// The message in Internet message format, CR LF line ends, the body in base64 UTF-8.
QByteArray ComposeMail(const MailMessage& m, const QDateTime& date, const QString& messageId);
// Header text as it may stand in a header field.
QByteArray EncodeHeaderText(const QString& text);

// Sends m through host:port; throws AppError when anything fails.
void SendMail(const QString& host, int port, const MailMessage& m, long timeoutSeconds = 10);
// Lets a test trust the certificate of its own mail server.
void SetMailCaFileForTesting(const QString& path);

}  // namespace blinkora

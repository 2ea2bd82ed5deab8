#include "SmtpMail.h"

#include <QCoreApplication>
#include <QLocale>
#include <cstdlib>
#include <cstring>
#include <QUuid>

#include "Convert.h"
#include "CurlLibrary.h"

namespace blinkora {
namespace {

QString oneLine(QString s)
{
    s.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
    return s;
}

bool plainAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() > 126) return false;
    return true;
}

// An address without the characters that would end it or start another.
QByteArray cleanAddress(const QString& address)
{
    QString a = oneLine(address).trimmed();
    a.remove('<').remove('>').remove(',');
    return a.toUtf8();
}

struct Upload {
    QByteArray data;
    qsizetype sent = 0;
};

size_t readMessage(char* buffer, size_t size, size_t count, void* userdata)
{
    auto* u = static_cast<Upload*>(userdata);
    const size_t n = std::min<size_t>(size * count, size_t(u->data.size() - u->sent));
    std::memcpy(buffer, u->data.constData() + u->sent, n);
    u->sent += qsizetype(n);
    return n;
}

}  // namespace

QByteArray EncodeHeaderText(const QString& text)
{
    const QString s = oneLine(text);
    // Plain ASCII stands as it is, unless a blank at either end would be lost as folding
    // white space.
    if (plainAscii(s) && s.trimmed().size() == s.size()) return s.toLatin1();
    // Encoded words of at most 75 characters, each holding whole characters.
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const qsizetype len = s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
        const QByteArray c = s.mid(i, len).toUtf8();
        if (chunk.size() + c.size() > 45) flush();
        chunk += c;
        i += len - 1;
    }
    flush();
    return out;
}

QByteArray ComposeMail(const MailMessage& m, const QDateTime& date, const QString& messageId)
{
    QByteArray from;
    const QString name = oneLine(m.fromName);
    if (name.isEmpty())
        from = cleanAddress(m.fromAddress);
    else if (plainAscii(name))
        from = '"' + name.toLatin1().replace('\\', "\\\\").replace('"', "\\\"") + "\" <" + cleanAddress(m.fromAddress) +
               '>';
    else
        from = EncodeHeaderText(name) + " <" + cleanAddress(m.fromAddress) + '>';
    QByteArray mail;
    const int minutes = date.offsetFromUtc() / 60;
    mail += "Date: " + QLocale::c().toString(date, "ddd, dd MMM yyyy hh:mm:ss ").toLatin1() +
            QString::asprintf("%c%02d%02d", minutes < 0 ? '-' : '+', std::abs(minutes) / 60, std::abs(minutes) % 60)
                .toLatin1() +
            "\r\n";
    mail += "From: " + from + "\r\n";
    mail += "To: <" + cleanAddress(m.to) + ">\r\n";
    mail += "Subject: " + EncodeHeaderText(m.subject) + "\r\n";
    mail += "Message-ID: <" + cleanAddress(messageId) + ">\r\n";
    mail += "X-Priority: 1\r\n";
    mail += "MIME-Version: 1.0\r\n";
    mail += "Content-Type: text/plain; charset=UTF-8\r\n";
    mail += "Content-Transfer-Encoding: base64\r\n\r\n";
    QString body = m.body;
    body.replace("\r\n", "\n").replace('\r', '\n').replace("\n", "\r\n");
    const QByteArray encoded = body.toUtf8().toBase64();
    for (qsizetype i = 0; i < encoded.size(); i += 76) mail += encoded.mid(i, 76) + "\r\n";
    return mail;
}

namespace {
QByteArray& caFileForTesting()
{
    static QByteArray path;
    return path;
}
}  // namespace

void SetMailCaFileForTesting(const QString& path) { caFileForTesting() = path.toLocal8Bit(); }

void SendMail(const QString& host, int port, const MailMessage& m, long timeoutSeconds)
{
    const CurlLibrary& curl = Curl();
    const QByteArray domain = cleanAddress(m.fromAddress).split('@').value(1, "blinkora");
    Upload upload{ComposeMail(m, QDateTime::currentDateTime(),
                              QUuid::createUuid().toString(QUuid::WithoutBraces) + '@' + QString::fromUtf8(domain))};
    CURL* easy = curl.easy_init();
    const QByteArray url = "smtp://" + cleanAddress(host) + ':' + QByteArray::number(port);
    const QByteArray fromAddr = '<' + cleanAddress(m.fromAddress) + '>';
    const QByteArray toAddr = '<' + cleanAddress(m.to) + '>';
    curl_slist* recipients = curl.slist_append(nullptr, toAddr.constData());
    curl.easy_setopt(easy, CURLOPT_URL, url.constData());
    curl.easy_setopt(easy, CURLOPT_MAIL_FROM, fromAddr.constData());
    curl.easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients);
    curl.easy_setopt(easy, CURLOPT_READFUNCTION, readMessage);
    curl.easy_setopt(easy, CURLOPT_READDATA, &upload);
    curl.easy_setopt(easy, CURLOPT_UPLOAD, 1L);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, timeoutSeconds);
    curl.easy_setopt(easy, CURLOPT_TIMEOUT, timeoutSeconds * 3);
    // TLS whenever the server offers STARTTLS, with its certificate checked; a server
    // that offers none still takes the mail in plain text.
    curl.easy_setopt(easy, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!caFileForTesting().isEmpty()) curl.easy_setopt(easy, CURLOPT_CAINFO, caFileForTesting().constData());
    const CURLcode result = curl.easy_perform(easy);
    curl.slist_free_all(recipients);
    curl.easy_cleanup(easy);
    if (result != CURLE_OK) throw AppError(QCoreApplication::translate("SmtpMail", "Odeslání selhalo: %1")
                                                .arg(QString::fromUtf8(curl.easy_strerror(result)))
                                                .toStdString());
}

}  // namespace blinkora

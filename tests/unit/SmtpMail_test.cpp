#include "platform/SmtpMail.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace blinkora;

TEST(SmtpMail, HeaderTextIsEncodedAndCannotStartAHeaderLine)
{
    EXPECT_EQ(EncodeHeaderText("Ahoj"), "Ahoj");
    EXPECT_EQ(EncodeHeaderText("a\r\nBcc: x"), "a Bcc: x");
    EXPECT_EQ(EncodeHeaderText("Blinkora - "), "=?UTF-8?B?QmxpbmtvcmEgLSA=?=");
    const QByteArray czech = EncodeHeaderText(QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy, "
                                                                "a ještě jednou příliš žluťoučký kůň"));
    for (const QByteArray& word : czech.split('\n')) {
        EXPECT_LE(word.trimmed().size(), 75);
        EXPECT_TRUE(word.trimmed().startsWith("=?UTF-8?B?"));
    }
    QByteArray decoded;
    for (QByteArray word : czech.split('\n')) {
        word = word.trimmed();
        decoded += QByteArray::fromBase64(word.mid(10, word.size() - 12));
    }
    EXPECT_EQ(QString::fromUtf8(decoded), QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy, "
                                                            "a ještě jednou příliš žluťoučký kůň"));
}

TEST(SmtpMail, TheMessageCarriesItsFields)
{
    const MailMessage m{"program@blinkora.test", "Jan \"J\" Novak\r\nX-Evil: 1", "autori@blinkora.test>, x@y",
                        "Blinkora - Test", "a\nb"};
    const QDateTime date(QDate(2026, 12, 22), QTime(5, 4, 3), QTimeZone(3600));
    const QByteArray mail = ComposeMail(m, date, "id@blinkora.test");
    const QByteArray head = mail.left(mail.indexOf("\r\n\r\n") + 2);
    EXPECT_TRUE(head.startsWith("Date: Tue, 22 Dec 2026 05:04:03 +0100\r\n")) << head.toStdString();
    EXPECT_TRUE(head.contains("From: \"Jan \\\"J\\\" Novak X-Evil: 1\" <program@blinkora.test>\r\n"));
    EXPECT_TRUE(head.contains("To: <autori@blinkora.test x@y>\r\n"));
    EXPECT_TRUE(head.contains("Subject: Blinkora - Test\r\n"));
    EXPECT_TRUE(head.contains("X-Priority: 1\r\n"));
    EXPECT_TRUE(head.contains("Message-ID: <id@blinkora.test>\r\n"));
    EXPECT_FALSE(head.contains("\r\nX-Evil"));
    EXPECT_TRUE(mail.endsWith(QByteArray("a\r\nb").toBase64() + "\r\n"));
}

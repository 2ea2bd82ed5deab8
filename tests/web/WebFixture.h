#pragma once
// The engine with its web server on a port of the test's own, and its clients. What the
// LEDs got is read from the recording plug-in.
#include <memory>

#include "engine/EngineFixture.h"
#include "web/WebClients.h"
#include "web/WebServer.h"

class WebFixture : public EngineFixture {
protected:
    std::unique_ptr<WebServer> web;
    quint16 port = 0;

    void TearDown() override
    {
        web.reset();
        EngineFixture::TearDown();
    }
    // The engine started with the recorder, and its server listening on a free port.
    void startWeb(bool lan = false, std::initializer_list<const char*> plugins = {"a.xdll"})
    {
        start(plugins);
        port = freePort();
        engine->SetWeb(true, port, lan);
        web = std::make_unique<WebServer>(engine->Commands);
        web->Apply();
        ASSERT_TRUE(web->Listening()) << web->Problem().toStdString();
    }
    QByteArray host() const { return "127.0.0.1:" + QByteArray::number(port); }
    QByteArray bearer() { return "Bearer " + engine->WebToken().toLatin1(); }
    // One request on a connection of its own; headers are whole lines.
    HttpAnswer request(const QByteArray& method, const QByteArray& path, const QByteArray& body = {},
                       const QByteArray& headers = {})
    {
        HttpClient client(port);
        QByteArray bytes = method + " " + path + " HTTP/1.1\r\n";
        if (!headers.contains("Host:")) bytes += "Host: " + host() + "\r\n";
        bytes += headers;
        if (!body.isEmpty() || method == "POST") bytes += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
        bytes += "\r\n" + body;
        return client.exchange(bytes);
    }
    HttpAnswer post(const QByteArray& path, const QByteArray& body = {}, const QByteArray& headers = {})
    {
        return request("POST", path, body, headers);
    }
    QUrl liveUrl(const QString& query = {}) const
    {
        QUrl url(QStringLiteral("ws://127.0.0.1:%1/api/live").arg(port));
        if (!query.isEmpty()) url.setQuery(query);
        return url;
    }
};

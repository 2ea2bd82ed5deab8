#pragma once
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class QWidget;

// Answers the next modal dialog: act runs on it as soon as it is open.
void whenModal(std::function<void(QWidget*)> act);

// Runs action, closes the message box it opens (now or once the handler has returned)
// and gives the box's text.
QString boxTextOf(const std::function<void()>& action);

// Runs action, closing every modal box that opens until it returns (and for up to
// settle ms after), and gives the texts of the message boxes among them, in order.
QStringList boxTextsDuring(const std::function<void()>& action, int settle = 200);

// The lines the recording plug-ins wrote to the log, once they have taken every state sent.
QStringList readLog(const QString& path);

// Copies the recording plug-in to dir/relativePath (folders created as needed).
void copyRecorder(const QString& dir, const QString& relativePath);

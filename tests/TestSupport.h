#pragma once
// What the widget tests add: modal boxes answered as a user would.
#include "TestCore.h"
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

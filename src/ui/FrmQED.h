#pragma once
// The quick editor: the whole sequence as plain text, one row per line.
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

#include "engine/settings/TextLines.h"

namespace blinkora {

class CommandLayer;

class TQED : public QDialog {
    Q_OBJECT
public:
    // The editor shows the light show's rows and replaces them through the command layer.
    TQED(QWidget* parent, CommandLayer& commands);
    ~TQED() override;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* Button2;
    void Button1Click();
    void Button2Click();

private:
    CommandLayer& commands_;
};

extern TQED* QED;

}  // namespace blinkora

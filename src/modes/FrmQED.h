#pragma once
// The quick editor: the whole sequence as plain text, one row per line.
#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>

namespace blinkora {

class TQED : public QDialog {
    Q_OBJECT
public:
    explicit TQED(QWidget* parent = nullptr);
    ~TQED() override;
    QPlainTextEdit* Memo1;
    QPushButton* Button1;
    QPushButton* Button2;
    void Button1Click();
    void Button2Click();
};

// The lines of a text broken at CR, LF or CR LF; a final line break adds no line.
QStringList SplitLines(const QString& text);
// The text of a memo showing lines, which SplitLines gives back whole: the lines joined
// by line breaks, with one more after a last line that is empty (else it would be lost).
QString MemoText(const QStringList& lines);

extern TQED* QED;

}  // namespace blinkora

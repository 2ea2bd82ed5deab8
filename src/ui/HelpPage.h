#pragma once
// The help page: the help text beside the program.
#include <QTextBrowser>

namespace blinkora {

class HelpPage : public QObject {
    Q_OBJECT
public:
    explicit HelpPage(QWidget* page);
    QTextBrowser* hELP;
    // Reads Help.hlp.32; throws when it cannot be read.
    void LoadHelp();
};

}  // namespace blinkora

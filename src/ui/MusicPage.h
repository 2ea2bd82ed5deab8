#pragma once
// The page of the music mode: the SND lines, the level meter, the capture settings and
// the start and stop buttons.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "engine/Engine.h"
#include "platform/gui/QProgressBar.h"

namespace blinkora {

class MusicPage : public QObject {
    Q_OBJECT
public:
    MusicPage(QWidget* page, Engine& engine);

    QPlainTextEdit* Podminky;
    TQProgressBar* FBVUMeter1;
    QLabel* Label22;
    QLabel* Label23;
    QLineEdit* Edit8;  // Music timer
    QLineEdit* Edit7;  // Max hodnota
    QLineEdit* Edit1;  // Velikost zásobníku
    QLineEdit* Edit2;  // Obnovovací kmitočet
    QLineEdit* Edit3;  // Počet zásobníků
    QLineEdit* Edit4;  // Bitová délka
    QLineEdit* Edit5;  // Wave zařízení
    QLineEdit* Edit6;  // Přírustek
    QToolButton* StartByMusic;
    QToolButton* Stop3;

    void StartByMusicClick();
    void Stop3Click();
    // Enter released in one of the settings edits.
    void MusicEditKeyUp(QLineEdit* edit);
    void SetModeButtons(Mode running, bool atStart);
    void showValues();

private:
    QLineEdit* editOf(MusicSetting s) const;
    Engine& engine_;
};

}  // namespace blinkora

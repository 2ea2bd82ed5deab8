#pragma once
// The page of the music mode: the SND lines, the level meter, the capture settings and
// the start and stop buttons.
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

#include "engine/Engine.h"
#include "ui/ModePage.h"
#include "ui/widgets/Controls.h"
#include "ui/widgets/LevelBar.h"

namespace blinkora {

class MusicPage : public ModePage {
    Q_OBJECT
public:
    MusicPage(QWidget* page, CommandLayer& commands);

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
    QLineEdit* Edit9;  // Zpoždění: the lines see the sound this many ms later
    QToolButton* StartByMusic;
    QToolButton* Stop3;
    // What the analysis hears: the bass, middle and treble levels, the beat and the tempo;
    // the automatic gain; the recording devices by their numbers.
    TQProgressBar* BassBar;
    TQProgressBar* MiddleBar;
    TQProgressBar* TrebleBar;
    QFrame* BeatLamp;
    QLabel* TempoLabel;
    QCheckBox* CheckBoxAgc;
    QLabel* DeviceList;

    void StartByMusicClick();
    void Stop3Click();
    // Enter released in one of the settings edits.
    void MusicEditKeyUp(QLineEdit* edit);
    QAbstractButton* StartButton() const override { return StartByMusic; }
    void SetModeButtons(Mode running, bool atStart) override;
    void showValues();
    // The numbers the wave device takes, with the names of the recording devices: asked of
    // the sound server each time the page is shown and when the mode is started here, not
    // at the start of the program, which then needs no sound server until music is played.
    void ShowDevices();
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* editOf(MusicSetting s) const;
    void showAnalysis();
    QTimer frame_;  // the analysis is drawn at most once a frame
    bool framePending_ = false;
    QTimer beatOff_;
    CommandLayer& commands_;
    const Engine& engine_;
    QWidget* page_;
};

}  // namespace blinkora

#pragma once
// The page of the custom sequence: the scheme files, the rows, the editor's buttons and
// the player's start and stop buttons. The rows shown are the player's rows.
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

#include "engine/Engine.h"
#include "ui/ModePage.h"
#include "ui/widgets/Controls.h"

namespace blinkora {

class CustomPage : public ModePage {
    Q_OBJECT
public:
    CustomPage(QWidget* page, CommandLayer& commands);

    QListWidget* SestavyFB;
    QPushButton* VlozitDoSestavy;
    QPushButton* NahratJakoSestavu;
    QPushButton* SmazatRadky;
    QPushButton* UlozitSestavu;
    TDragListBox* Sestava;
    QToolButton* SpeedButton6;
    QToolButton* SpeedButton5;
    QToolButton* SpeedButton7;
    QToolButton* SpeedButton8;
    QToolButton* PrehratDolu;
    QToolButton* PrehratNahoru;
    QToolButton* Stop1;
    QToolButton* Predvolby;
    // When a mode stops: the off state, and a network strip let go of (for every mode).
    QCheckBox* StopOff;
    void showOptions();

    // The scheme files.
    QString SchemesFolder() const;
    void OpenSchemeFolder();
    void VlozitDoSestavyClick();
    void NahratJakoSestavuClick();
    void SmazatRadkyClick();
    void UlozitSestavuClick();

    // The editor.
    void SpeedButton6Click();
    void SpeedButton5Click();
    void SpeedButton7Click();
    void SestavaDblClick();
    void SestavaDragDrop(int target);
    void SpeedButton8Click();

    // The player.
    void PrehratDoluClick();
    void PrehratNahoruClick();
    void Stop1Click();
    QAbstractButton* StartButton() const override { return PrehratDolu; }
    void SetModeButtons(Mode running, bool atStart) override;

private:
    void play(int start);
    QString selectedScheme() const;
    void SestavaDrawItem(QPainter& p, const QRect& rect, const QString& text);
    // The list shows the player's rows; an edit of the list goes back to them.
    void showRows();
    void takeRows();
    QStringList shownRows() const;
    QWidget* page_;
    CommandLayer& commands_;
    const Engine& engine_;
    bool showing_ = false;
};

}  // namespace blinkora

#pragma once
// The add-item dialog of the sequence editor: makes an interval row or a state row and
// appends it to the sequence, or replaces the row opened with "Upravit".
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <optional>
#include <cstdint>

#include "engine/output/LedColours.h"
#include "engine/modes/ModeSwitch.h"
#include "ui/widgets/Controls.h"

class QListWidget;

namespace blinkora {

class LedOutput;

class TAddItm : public QDialog {
    Q_OBJECT
public:
    // The dialog draws its preview in the look of output's LEDs and edits the rows of
    // the sequence that rows shows.
    TAddItm(QWidget* parent, const LedOutput& output, QListWidget* rows);
    ~TAddItm() override;

    QRadioButton* RadioButton1;
    QLineEdit* Edit1;
    QRadioButton* RadioButton2;
    QLineEdit* Edit2;  // the state edit; its maximum length follows the LED count
    // An effect row: its name from the table of effects and its parameters as typed
    // ("colors=R.G.B,speed=150"); the preview plays it.
    QRadioButton* RadioButton3;
    QComboBox* EffectName;
    QLineEdit* EffectParams;
    // The effect row the controls make ("E=chase,colors=R").
    QString EffectRow() const;
    // Below them, a control for each parameter the chosen effect takes, made from the table
    // of effects: a slider with its number for a number ("Param_speed"), with a choice of
    // the rule value it follows in a condition line ("Follow_speed"); the colours as text
    // with the palette's swatches; the direction; the LEDs it draws. They write the
    // parameters' text (only what differs from the defaults), which writes them back.
    QWidget* EffectControls;
    void buildEffectControls();
    TPaintBox* PaintBox1;
    QPushButton* Button1;
    // The palette bar: a swatch for each letter ("PaletteBarA" …) that puts its letter on
    // the selected LEDs of the state edit (each selected character), or at its cursor.
    std::array<QToolButton*, kPaletteSize> PaletteBar{};
    void PaletteBarClick(int index);
    // -1: "Přidat" appends a row; otherwise the index of the row it replaces.
    std::int16_t EditIndex = -1;

    // For a condition line of mode: the dialog makes an effect alone (its parameters may
    // follow the mode's rule values), "Vložit" closes it; the effect made, or empty when
    // it was closed. initial (an effect) fills the controls.
    QString EffectForLine(Mode mode, const QString& initial);
    // Opens row index of the sequence for editing (what "Upravit" does before showing).
    void EditRow(int index, const QString& text);
    void RadioButton1Click();
    void Button1Click();
    void PaintPreview(const QString& format);
    void showPalette();
    void restartPreview();

protected:
    void paintEvent(QPaintEvent* e) override;
    // The palette bar shows the palette as it is when the dialog opens.
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    const LedOutput& output_;
    QListWidget* rows_;
    QString preview_;
    void fillEffect(const QString& text);
    void controlsToText();
    void textToControls();
    void fitHeight();
    bool syncing_ = false;
    // The mode of the line the dialog makes an effect for, while it does.
    std::optional<Mode> lineOf_;
    QString made_;
    QTimer playing_;        // repaints the preview while it shows an effect
    QElapsedTimer since_;   // the preview effect's clock
};

extern TAddItm* AddItm;

}  // namespace blinkora

#include "FrmAddItm.h"

#include <QKeyEvent>
#include <algorithm>
#include <QPainter>

#include <QListWidget>

#include "engine/LedOutput.h"
#include "engine/LedState.h"
#include "engine/Sequence.h"
#include "ui/LedPainter.h"
#include "ui/widgets/ErrorBox.h"
#include "ui/widgets/SecondaryWindows.h"

namespace blinkora {

TAddItm* AddItm = nullptr;

TAddItm::TAddItm(QWidget* parent, const LedOutput& output, QListWidget* rows)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      RadioButton1(new QRadioButton(tr("Nastavit interval:"), this)),
      Edit1(new QLineEdit("500", this)),
      RadioButton2(new QRadioButton(tr("Nastavit diody:"), this)),
      Edit2(new QLineEdit("10101010", this)),
      PaintBox1(new TPaintBox(this)),
      Button1(new QPushButton(tr("Přidat"), this)), output_(output), rows_(rows)
{
    AddItm = this;
    setObjectName("AddItm");
    setWindowTitle(tr("Přidat položku"));
    setFixedSize(430, 125);
    KeepCentred(this);
    RadioButton1->setObjectName("RadioButton1");
    RadioButton1->setGeometry(8, 8, 130, 20);
    Edit1->setObjectName("Edit1");
    // Wide enough for the longest interval, sign and all.
    Edit1->setGeometry(140, 8, std::max(80, Edit1->fontMetrics().horizontalAdvance("-2147483648") + 16), 20);
    Edit1->setEnabled(false);
    RadioButton2->setObjectName("RadioButton2");
    RadioButton2->setGeometry(8, 34, 130, 20);
    RadioButton2->setChecked(true);
    Edit2->setObjectName("Edit2");
    Edit2->setGeometry(140, 34, 180, 20);
    Edit2->installEventFilter(this);
    PaintBox1->setObjectName("PaintBox1");
    PaintBox1->setGeometry(8, 62, 415, 32);
    PaintBox1->setToolTip(tr("Rozsvícené LEDky"));
    PaintBox1->OnPaint = [this](QPainter& p) {
        const std::string format = StateBytes(preview_.toStdString());
        std::vector<std::uint8_t> rgb;
        output_.ScreenColours(format, rgb);
        // Every character of the state is drawn, whatever the LED count.
        DrawLedStrip(p, kMainStrip, format, int(format.size()), rgb, ToQColor(output_.Background(), palette()));
    };
    Button1->setObjectName("Button1");
    Button1->setGeometry(340, 98, 82, 24);
    for (int i = 0; i < kPaletteSize; ++i) {
        auto* swatch = new QToolButton(this);
        swatch->setObjectName(QString("PaletteBar%1").arg(QChar('A' + i)));
        swatch->setGeometry(8 + 12 * i, 104, 11, 11);
        swatch->setToolTip(tr("Písmeno %1: tato barva palety pro vybrané LEDky").arg(QChar('A' + i)));
        connect(swatch, &QToolButton::clicked, this, guard([this, i] { PaletteBarClick(i); }));
        PaletteBar[std::size_t(i)] = swatch;
    }
    showPalette();
    connect(RadioButton1, &QRadioButton::clicked, this, guard([this] { RadioButton1Click(); }));
    connect(RadioButton2, &QRadioButton::clicked, this, guard([this] { RadioButton1Click(); }));
    connect(Button1, &QPushButton::clicked, this, guard([this] { Button1Click(); }));
}

TAddItm::~TAddItm()
{
    if (AddItm == this) AddItm = nullptr;
}

void TAddItm::RadioButton1Click()
{
    Edit1->setEnabled(RadioButton1->isChecked());
    Edit2->setEnabled(RadioButton2->isChecked());
    for (QToolButton* swatch : PaletteBar) swatch->setEnabled(RadioButton2->isChecked());
}

void TAddItm::showPalette()
{
    const Palette& palette = output_.palette();
    for (int i = 0; i < kPaletteSize; ++i)
        PaletteBar[std::size_t(i)]->setStyleSheet(
            QString("QToolButton { background: %1; border: 1px solid black; }").arg(QString::fromStdString(RgbText(palette[std::size_t(i)]))));
}

void TAddItm::PaletteBarClick(int index)
{
    const QChar letter('A' + index);
    if (Edit2->hasSelectedText()) {
        const int from = Edit2->selectionStart(), length = Edit2->selectedText().size();
        QString text = Edit2->text();
        text.replace(from, length, QString(length, letter));
        Edit2->setText(text);
        Edit2->setSelection(from, length);
    } else {
        Edit2->insert(QString(letter));
    }
    Edit2->setFocus();
    PaintPreview(Edit2->text());
}

void TAddItm::EditRow(int index, const QString& text)
{
    EditIndex = std::int16_t(index);
    if (!IsIntervalRow(text.toStdString())) {
        RadioButton2->setChecked(true);
        Edit2->setEnabled(true);
        Edit1->setEnabled(false);
        Edit2->setText(text.left(output_.LedCount()));
    } else {
        RadioButton1->setChecked(true);
        Edit1->setEnabled(true);
        Edit2->setEnabled(false);
        Edit1->setText(text.mid(2));
    }
}

void TAddItm::Button1Click()
{
    const QString row = RadioButton1->isChecked() ? "I=" + Edit1->text() : Edit2->text();
    QListWidget* rows = rows_;
    // A row opened for editing may have been deleted meanwhile; the new row is then added.
    if (EditIndex >= 0 && EditIndex < rows->count())
        rows->item(EditIndex)->setText(row);
    else
        rows->addItem(row);
    EditIndex = -1;
}

void TAddItm::PaintPreview(const QString& format)
{
    if (format == preview_) return;
    preview_ = format;
    PaintBox1->update();
}

void TAddItm::showEvent(QShowEvent* e)
{
    showPalette();
    QDialog::showEvent(e);
}

void TAddItm::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    PaintPreview(Edit2->text());
}

bool TAddItm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Edit2 && e->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(e)->text();
        // Any character of a state: dark, lit, a level, a palette letter, keep.
        if (typed.size() == 1 && typed[0].isPrint()) PaintPreview(Edit2->text() + typed);
    }
    return QDialog::eventFilter(watched, e);
}

}  // namespace blinkora

#pragma once
#include <array>
// Small controls the windows are built from, with the behaviour the forms rely on.
#include <QElapsedTimer>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QString>
#include <QStaticText>
#include <QTimer>
#include <QWidget>
#include <functional>

class QPainter;
class QStackedWidget;
class QTabBar;

namespace blinkora {

// Repaints a widget at most once per display frame (16 ms). The first change after a
// quiet spell is drawn at the next paint, as update() would; the changes that follow
// within the frame are drawn together at its end. A strip playing at I=1 would
// otherwise be drawn a thousand times a second, more than any screen shows.
class FrameUpdate {
public:
    static constexpr int kFrameMs = 16;
    explicit FrameUpdate(QWidget* widget);
    void request();

private:
    QWidget* widget_;
    QTimer timer_;
    QElapsedTimer last_;
};

// A lowered panel showing one caption, centred. Setting a caption only schedules a
// repaint (at most one per frame), so states can be shown many times a tick for next to
// nothing.
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);
    const QString& caption() const { return caption_; }
    void setCaption(const QString& text);
    // Takes the caption without a repaint of its own: whoever calls it repaints the panel
    // (updateCaption) when the frame is drawn.
    void holdCaption(const QString& text) { caption_ = text; }
    // Repaints the caption, not the frame around it.
    void updateCaption() { update(contentsRect()); }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QString caption_;
    FrameUpdate repaint_{this};
    // The layouts of the captions last drawn: a light show's states come round again, and
    // laying a text out costs more than drawing it.
    struct Laid {
        QString text;
        QStaticText layout;
    };
    std::array<Laid, 4> laid_;
    std::size_t nextLaid_ = 0;
};

// A drawing surface whose content comes from a paint handler, run at each paint.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr);
    std::function<void(QPainter&)> OnPaint;
    // Schedules a paint, at most one per display frame (see FrameUpdate).
    void scheduleUpdate() { repaint_.request(); }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    FrameUpdate repaint_{this};
};

// A list box whose rows are drawn by a handler and reordered by dragging: a drag starts
// as soon as the mouse is pressed on a row and moved, only drags from the list itself
// are accepted, and a drop hands the index of the row under the drop point (-1 below
// the last row) to OnDragDrop, which does the move.
class TDragListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDragListBox(QWidget* parent = nullptr, int rowHeight = 13);
    // Draws one row into rect; focused tells whether it carries the focus frame.
    std::function<void(QPainter&, const QRect& rect, int index, const QString& text)> OnDrawItem;
    std::function<void(int target)> OnDragDrop;
    // The MIME type of a row being dragged; its data is the list's object name.
    static constexpr const char* kRowMime = "application/x-blinkora-list-row";

signals:
    void doubleClicked();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    bool fromThisList(const QDropEvent* e) const;
    QPoint pressPos_;
    bool pressed_ = false;
};

// The longest text a user can type into edit (a maximum of 0 or less: no limit). Text
// the program puts there is kept whole, and a longer text can still be shortened.
void SetMaxLength(QLineEdit* edit, int max);
int MaxLength(const QLineEdit* edit);

// Gives every control below root that a screen reader would not name (a button with an
// icon alone, a field or memo with no label that names it) the name its label or its tip
// gives it; the look stays as it is.
void NameForScreenReaders(QWidget* root);

// Moves row s of list to index t; the rows between shift by one towards s, and the
// moved row stays selected.
void MoveListRow(QListWidget* list, int s, int t);

// Pages with tabs. Unlike a tab widget it can show no page at all, which is what an
// active page index outside the pages means; picking a tab shows that page again.
class TPageControl : public QWidget {
    Q_OBJECT
public:
    explicit TPageControl(QWidget* parent = nullptr);
    // Adds a page; the page widget is sized to the page area.
    QWidget* addPage(const QString& caption, const QString& objectName);
    int pageCount() const;
    QWidget* page(int index) const;
    // -1 while no page is shown.
    int activePageIndex() const;
    void setActivePageIndex(int index);
    // A number kept for the program's own use (the page to restore after start).
    int Tag = 0;

signals:
    void pageChanged(int index);

private:
    QTabBar* tabs_;
    QStackedWidget* stack_;
    QWidget* blank_;
};

}  // namespace blinkora

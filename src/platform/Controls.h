#pragma once
// Small controls the windows are built from, with the behaviour the forms rely on.
#include <QFrame>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;
class QStackedWidget;
class QTabBar;

namespace blinkora {

// A lowered panel showing one caption, centred. Setting a caption only schedules a
// repaint, so formats can be shown many times a tick for next to nothing.
class TPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent = nullptr);
    const QString& caption() const { return caption_; }
    void setCaption(const QString& text);

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    QString caption_;
};

// A drawing surface whose content comes from a paint handler, run at each paint.
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent = nullptr);
    std::function<void(QPainter&)> OnPaint;

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
};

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

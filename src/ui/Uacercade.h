// The about window: borderless, teal, dragged by any point of its surface but its close button.
#pragma once

#include <QDialog>
#include <QPoint>

#include <optional>

class QFrame;
class QLabel;
class QMouseEvent;
class QPushButton;

class TfrmAcercaDe : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAcercaDe(QWidget *parent = nullptr);

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    QLabel *Label8 = nullptr;
    QPushButton *SpeedButton1 = nullptr;

    void SpeedButton1Click(QObject *sender);
    // Starts moving the window with the mouse, whichever button was pressed.
    void Panel1MouseDown(QObject *sender, QMouseEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *addLabel(const char *name, const QString &text, const QColor &colour, const QFont &font,
                     const QPoint &topLeft, int height);

    // While the window follows the mouse itself: the pointer's place
    // relative to the window's top-left corner.
    std::optional<QPoint> m_dragOffset;
};

extern TfrmAcercaDe *frmAcercaDe;

// The terminal window a debugged program reads and writes: the console launcher's terminal mode, and the device it names.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

namespace zelkated {
class ProcessSession;
}

// Opened beside gdb, so that the program takes the user's typing in a window
// like F9's while gdb talks to the editor on pipes. Never waits: the device
// is looked for on a timer.
class DebugTerminal : public QObject
{
    Q_OBJECT
public:
    explicit DebugTerminal(QObject *parent = nullptr);
    ~DebugTerminal() override;

    // Opens the window, titled title; false when there is none to open (no
    // display, no terminal, no launcher), the program then sharing gdb's.
    bool open(const std::string &title);
    // Ends the window and the relay behind it.
    void close();

signals:
    // The device the program is to use; empty when the window named none
    // in time.
    void ready(const std::string &device);

private:
    void lookForDevice();

    std::unique_ptr<zelkated::ProcessSession> m_window;
    std::string m_deviceFile;
    QTimer m_poll;
    QElapsedTimer m_waited;
};

// The terminal window a debugged program reads and writes: the console launcher's terminal mode, and the device it names.
#include "ui/DebugTerminal.h"

#include "core/ProcessSession.h"
#include "core/ScriptRunner.h"
#include "core/platform/Platform.h"
#include "editor/QtBytes.h"

#include <QFile>

namespace {

// A terminal window takes a moment to come up; one that names no device by
// then is taken as failed.
constexpr int DeviceWaitMs = 10000;
constexpr int PollMs = 10;

} // namespace

DebugTerminal::DebugTerminal(QObject *parent)
    : QObject(parent)
{
    m_poll.setInterval(PollMs);
    connect(&m_poll, &QTimer::timeout, this, &DebugTerminal::lookForDevice);
}

DebugTerminal::~DebugTerminal()
{
    close();
}

bool DebugTerminal::open(const std::string &title)
{
    close();
    m_deviceFile = zelkated::debugTerminalFile();
    const std::vector<std::string> argv =
        zelkated::debugTerminalCommand(title, m_deviceFile, zelkated::platformLookup());
    if (argv.empty())
        return false;
    // The launcher writes the file afresh: an earlier one goes first.
    zelkated::platform::deleteFile(m_deviceFile);
    m_window = std::make_unique<zelkated::ProcessSession>(
        zelkated::ProcessSession::Events{[](auto, std::string) {}, [](std::optional<int>) {}});
    if (!m_window->start({argv, {}, {}})) {
        m_window.reset();
        return false;
    }
    m_waited.start();
    m_poll.start();
    return true;
}

void DebugTerminal::close()
{
    m_poll.stop();
    // The session's destructor ends the window's whole group, relay included.
    m_window.reset();
    if (!m_deviceFile.empty())
        zelkated::platform::deleteFile(m_deviceFile);
}

void DebugTerminal::lookForDevice()
{
    QFile file(fromNativePath(m_deviceFile));
    // Written whole with its line end once the device is there.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray line = file.readAll();
        if (line.endsWith('\n')) {
            m_poll.stop();
            emit ready(line.trimmed().toStdString());
            return;
        }
    }
    if (m_waited.elapsed() > DeviceWaitMs) {
        m_poll.stop();
        emit ready({});
    }
}

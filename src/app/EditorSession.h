// The editor's run: its windows built in order, the files named, the copies a crash left, the message loop.
#pragma once

#include <QDir>
#include <QString>
#include <QByteArrayList>

// Builds the windows (the main window first: it loads the settings while it
// is built and saves them while it is destroyed, after the others), opens
// the files named (an unreadable one is named on standard error after
// program), offers the recovery copies that an ended run left, and runs the
// message loop. When the loop ends normally, every document has been saved
// or given up by the user, and this run's recovery copies are removed.
void runEditorSession(const QByteArrayList &files, const QDir &startFolder, const QString &program);

// The files named on the command line, opened in tabs once the window is built.
#pragma once

#include <QByteArrayList>
#include <QDir>
#include <QStringList>

class TfrmZelkatEd;

// Opens each file in its own tab, in order, as the Open command loads it; a
// relative name is taken from startFolder. A name that nothing stands at yet,
// in a folder that exists, gives an empty tab under that name, which Save
// writes there. Returns the names, as given, of the files that could not be
// read (each left the empty tab of a failed Open).
QStringList openStartupFiles(TfrmZelkatEd &window, const QByteArrayList &files, const QDir &startFolder);

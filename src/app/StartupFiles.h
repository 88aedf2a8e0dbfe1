// The files named on the command line, opened in tabs once the window is built.
#pragma once

#include <QDir>
#include <QStringList>

class TfrmZelkatEd;

// Opens each file in its own tab, in order, as the Open command loads it; a
// relative name is taken from startFolder. Returns the names, as given, of
// the files that could not be read (each left the empty tab of a failed Open).
QStringList openStartupFiles(TfrmZelkatEd &window, const QStringList &files, const QDir &startFolder);

// The application object: shows an error that escapes a handler and lets the loop go on.
#pragma once

#include <QApplication>
#include <exception>

class ZelkatedApplication : public QApplication
{
    Q_OBJECT
public:
    ZelkatedApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The executable's file name up to its first ".", first letter kept,
    // the rest in lower case.
    static QString titleFromExecutable(const QString &fileName);
    QString title() const { return m_title; }

    // The message with a full stop appended when its last character sorts after ".".
    static QString exceptionText(const QString &message);
    void showException(const std::exception &error);

private:
    QString m_title;
};

#pragma once

#include "datetimevalue.h"

#include <QObject>

#include <memory>

class ExclusiveUse;
class TDM;
class TfrmIdmover;

/**
 * The start of Idmover with its window: the settings file (VOX_Lite.ini, or Zez.ini when
 * present), the language, the skin, one copy at a time with no main program or job on the
 * folder, and the question whether to go on when the last backup is more than a day old or
 * unknown.
 */
class IdmoverProgram : public QObject
{
    Q_OBJECT

public:
    IdmoverProgram();
    ~IdmoverProgram() override;

    // Returns true when the window is shown and the event loop must run; false when the
    // program ends now (the reason was shown). `now` decides the age of the last backup.
    bool start(const DateTimeValue &now);

    TfrmIdmover *window() const { return m_window.get(); }

signals:
    // The window was closed: the program ends.
    void finished();

private:
    std::unique_ptr<ExclusiveUse> m_exclusive;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<TfrmIdmover> m_window;
};

#pragma once

#include <functional>
#include <memory>

class TfrmLogin;
class TfrmMain;

/**
 * The start of Punchbook up to the shown main window: the window's creation steps, the
 * login (unless DisPassword or Restart is 1), Restart and ExeName, and the first showing.
 * The shared data module must exist.
 */
class ProgramStart
{
public:
    // Shows the login dialog and returns true when it ended with OK.
    using LoginRunner = std::function<bool(TfrmLogin &)>;

    // The shown main window, or nullptr when the program must end (no database, login
    // cancelled).
    static std::unique_ptr<TfrmMain> run(const LoginRunner &login);
    static bool runLoginDialog(TfrmLogin &dialog);
};

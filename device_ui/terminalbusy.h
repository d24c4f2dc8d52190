#pragma once

#include <functional>

/**
 * For the length of an operator's request that talks to terminals: a busy cursor, and
 * the window keeps painting (the gauge moves, the memo shows its lines) while the device
 * layer waits for an answer. Clicks and keys wait until the request is done, so that no
 * second request starts inside the first.
 */
class TerminalBusy
{
public:
    TerminalBusy();
    ~TerminalBusy();
    TerminalBusy(const TerminalBusy &) = delete;
    TerminalBusy &operator=(const TerminalBusy &) = delete;

private:
    std::function<void()> m_previous;
};

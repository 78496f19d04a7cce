#pragma once

#include "editor/AppMainModel.h"

// The window's busy cursor for the length of a scope, also when it throws.
class TBusyScope
{
public:
    explicit TBusyScope(IAppMainView &view)
        : m_view(view)
    {
        m_view.SetBusy(true);
    }
    ~TBusyScope() { m_view.SetBusy(false); }
    TBusyScope(const TBusyScope &) = delete;
    TBusyScope &operator=(const TBusyScope &) = delete;

private:
    IAppMainView &m_view;
};
